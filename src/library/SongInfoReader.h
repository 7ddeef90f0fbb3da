#pragma once
// The file-information reader the library reads tags through: DeviceSongInfoReader
// (ReadMediaInfo over the device files) in the program, a fake in tests.
//
// Threads: Read is called on the library worker (and on the main thread for song
// details); implementations keep no shared state or guard it.
#include <string_view>

#include "mediainfo/SongInfo.h"

namespace melodeck {

class SongInfoReader {
  public:
    virtual ~SongInfoReader() = default;
    // As ReadMediaInfo: 0 for a missing file (info untouched) or a file without tag
    // information; nonzero when tags were obtained.
    virtual int Read(std::u16string_view path, SongInfo* info) = 0;
};

}  // namespace melodeck
