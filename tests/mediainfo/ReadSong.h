#pragma once
// ReadMediaInfo on one in-memory file: the result and what it read.
#include <string>
#include <string_view>

#include "mediainfo/MediaInfo.h"
#include "mediainfo/MemoryFileSource.h"

namespace melodeck::test {

struct ReadSong {
    int result = -1;
    SongInfo info;
};

inline ReadSong Read(std::u16string_view path, const std::string& bytes) {
    MemoryFileSource files;
    files.AddFile(std::u16string(path), bytes);
    ReadSong read;
    read.result = ReadMediaInfo(path, &read.info, files);
    return read;
}

}  // namespace melodeck::test
