#pragma once
// The ID3v1 part of the MP3 tag reader: the last 128 bytes of the file.
//
// Threads: one thread per object.
#include "mediainfo/Mp3TagValues.h"
#include "mediainfo/TagFileReader.h"

namespace melodeck {

class CMp3TagV1 {
  public:
    // Title, artist and album in the system code page up to their first zero byte; the
    // genre is the list name of the genre byte, empty above 147. The composer is left
    // alone. The year as its four characters, the track number of ID3v1.1 (a zero byte
    // before the last of the comment) in digits. False when the file has no ID3v1 tag.
    bool Read(TagFileReader& file, Mp3TagValues* values);
};

}  // namespace melodeck
