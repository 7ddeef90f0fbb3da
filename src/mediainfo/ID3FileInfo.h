#pragma once
// The tag manager's reader of ID3 tags: the ID3v1 tag at the end and the ID3v2 tag at
// the start of the file, merged by keeping the longer value.
//
// Merge, when an ID3v2 tag was kept: for title, artist, album and genre an absent
// ID3v2 value gives the ID3v1 value (empty without an ID3v1 tag); a present one gives
// way only to an ID3v1 value with strictly more characters. The composer is the ID3v2
// "TCOM" value. Without an ID3v2 tag the four come from the ID3v1 tag and the composer
// is absent. The album artist, track, disc and year are read as the MP3 reader reads
// them: from ID3v2 (TPE2, TRCK, TPOS, TYER or else TDRC), the track and year from
// ID3v1(.1) where ID3v2 gives none; absent when neither has one.
//
// Threads: one thread per object.
#include <memory>

#include "mediainfo/BaseFileInfo.h"
#include "mediainfo/ID3V1.h"
#include "mediainfo/ID3V2.h"

namespace melodeck {

class CID3FileInfo : public CBaseFileInfo {
  public:
    // ID3_E_OPEN_FAILED when the file cannot be opened, ID3_E_NO_TAG when it has
    // neither tag.
    uint32_t Read(std::u16string_view path, ID3Values* values,
                  const FileAccessTable& files) override;

  private:
    std::unique_ptr<CID3V1> v1_;
    std::unique_ptr<CID3V2> v2_;
};

}  // namespace melodeck
