#pragma once
// The ID3v2 part of the MP3 tag reader: versions 2.2, 2.3 and 2.4, all text encodings.
// Beside the five texts it reads the album artist (TPE2), track (TRCK), disc (TPOS) and
// year (TYER, or TDRC in 2.4) as their frames hold them; 2.2 has the three-letter ids.
// Several values of a 2.4 frame (separated by the terminator) are joined as "A / B".
//
// The frame walk stops at padding (a zero id byte), at a frame header it cannot read
// or at frame data it cannot read whole, keeping what it found. A frame that reaches
// past the end of the tag is still read when the file holds it. When a value's frame
// appears twice, the later one wins. The unsynchronisation scheme is undone: over the
// whole tag in 2.2 and 2.3, per frame in 2.4 (where the grouping byte and the data
// length indicator are dropped too). Compression and encryption are not interpreted.
// A 2.2 tag with its compression flag is ignored whole. Frame sizes of 2.4 tags are
// sync-safe or, as some taggers write them, plain (see Frame24Size).
//
// Threads: one thread per object.
#include <cstdint>
#include <span>
#include <string>

#include "mediainfo/Mp3TagValues.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

class CMp3TagV2 {
  public:
    // Reads the tag at offset 0 into `values` (fields without a frame are left as they
    // are). False when the file has no ID3v2 tag it can read.
    bool Read(TagFileReader& file, Mp3TagValues* values);

    // The text of one frame's data (encoding byte first); empty for an unknown encoding
    // or a malformed UTF-16 text. `severalValues` (2.4): the values the terminator
    // separates are joined as "A / B" rather than the first one kept.
    static std::u16string FrameText(std::span<const uint8_t> data, bool severalValues = false);
    // "(17)", "(RX)", "(CR)" forms; other texts, a parenthesis without a number
    // ("Rock (Live)") and a number outside the list ("(148)") are the genre as they stand.
    static std::u16string Genre(std::u16string_view text);

  private:
    static std::u16string JoinedValues(std::span<const uint8_t> data);
};

}  // namespace melodeck
