#pragma once
// The file-information reader the library reads tags through: DeviceSongInfoReader
// (ReadMediaInfo over the device files) in the program, a fake in tests.
//
// Threads: Read is called on the library worker (and on the main thread for song
// details); implementations keep no shared state or guard it.
#include <string_view>

#include "mediainfo/SongInfo.h"

namespace melodeck {

class DeviceFolder;

class SongInfoReader {
  public:
    virtual ~SongInfoReader() = default;
    // As ReadMediaInfo: 0 for a missing file (info untouched) or a file without tag
    // information; nonzero when tags were obtained.
    virtual int Read(std::u16string_view path, SongInfo* info) = 0;
    // The same for a file a walk found in the open folder `in` (the last segment of
    // `path` is its name there), which may open it from the folder.
    virtual int ReadIn(const DeviceFolder& in, std::u16string_view path, SongInfo* info) {
        (void)in;
        return Read(path, info);
    }
};

}  // namespace melodeck
