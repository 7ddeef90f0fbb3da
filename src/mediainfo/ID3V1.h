#pragma once
// The tag manager's ID3v1 tag: the last 128 bytes of the file. Text fields end at
// their first zero byte and lose the blanks that pad them.
//
// Threads: one thread per object.
#include <cstdint>
#include <string>

#include "mediainfo/TagFileReader.h"

namespace melodeck {

class CID3V1 {
  public:
    // False when the file has no ID3v1 tag.
    bool Read(TagFileReader& file);

    const std::u16string& Title() const { return title_; }
    const std::u16string& Artist() const { return artist_; }
    const std::u16string& Album() const { return album_; }
    // The manager's list name for the genre byte; "Other" above the list.
    std::u16string Genre() const;
    // As the MP3 reader reads them: the year's four characters, the ID3v1.1 track in
    // digits (empty without one).
    const std::u16string& Year() const { return year_; }
    const std::u16string& Track() const { return track_; }

  private:
    uint8_t raw_[128] = {};
    std::u16string title_;
    std::u16string artist_;
    std::u16string album_;
    std::u16string year_;
    std::u16string track_;
    int genre_ = -1;
};

}  // namespace melodeck
