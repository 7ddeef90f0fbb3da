#include "library/DeviceSongInfoReader.h"

#include "mediainfo/MediaInfo.h"

namespace melodeck {

int DeviceSongInfoReader::Read(std::u16string_view path, SongInfo* info) {
    return ReadMediaInfo(path, info, source_);
}

}  // namespace melodeck
