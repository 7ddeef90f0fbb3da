#pragma once
// The tag manager's ID3v2 tag. Frames are read with 10-byte headers and 4-character
// ids whatever the version byte says, so a 2.2 tag yields no values. Version 2.4 frames
// have sync-safe sizes (or plain ones, as some taggers write them: see Frame24Size)
// and are restored per frame (unsynchronisation undone, grouping byte and data length
// indicator dropped); every other version byte takes the data size from header bytes
// 5 to 7 (24 bits), and its unsynchronisation, when the tag header says so, is undone
// over the whole tag. The walk ends at padding (a zero id byte), a zero data size or a
// short read, keeping the frames read so far; a frame that overruns the rest of the tag
// drops the whole tag. The extended header is skipped in the 2.4 way (sync-safe size
// counting the whole header) for version byte 4 and in the 2.3 way otherwise.
//
// Only frames that carry one of the five values, the album artist (TPE2), the track
// (TRCK), the disc (TPOS) or the year (TYER, TDRC) are kept; the others are passed over.
//
// Threads: one thread per object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mediainfo/ID3V2Frame.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

class CID3V2 {
  public:
    // False when there is no ID3v2 tag or it was dropped.
    bool Read(TagFileReader& file);

    // The text of the first frame with this id; absent when there is no such frame.
    // Encoding 0 is the system code page, 1 UTF-16 after its byte-order mark (or from
    // the first byte when the mark is missing: little-endian unless the text plainly
    // reads big-endian), 2 big-endian UTF-16, 3 UTF-8; any other encoding, or data
    // shorter than two bytes, gives an empty text.
    std::optional<std::u16string> Text(std::string_view id);
    // The "TCON" text with "(n)" replaced by the list name for 0 <= n <= 147.
    std::optional<std::u16string> Genre();
    // The first frame with this id decoded as the MP3 reader decodes it (several values
    // of a 2.4 frame joined as "A / B"); absent when there is no such frame.
    std::optional<std::u16string> Values(std::string_view id) const;

    uint32_t TagSize() const { return tagSize_; }
    uint8_t Flags() const { return flags_; }
    std::size_t FrameCount() const { return frames_.size(); }

  private:
    bool ReadFrames(TagFileReader& file, uint8_t version, uint64_t remaining);
    const CID3V2Frame* Find(std::string_view id) const;

    uint32_t tagSize_ = 0;
    uint8_t version_ = 0;
    uint8_t flags_ = 0;
    std::vector<CID3V2Frame> frames_;
    std::u16string text_;  // reused between values
};

}  // namespace melodeck
