/*
 * Reads tags through the device file source, either by path or from a folder that is already open.
 */
#include "library/DeviceSongInfoReader.h"

#include "mediainfo/MediaInfo.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

int DeviceSongInfoReader::Read(std::u16string_view path, SongInfo* info) {
    return ReadMediaInfo(path, info, source_);
}

int DeviceSongInfoReader::ReadIn(const DeviceFolder& in, std::u16string_view path, SongInfo* info) {
    const std::size_t slash = path.rfind(u'\\');
    // The folder wants the bare name: the part after the last backslash, or the whole path without
    // one.
    DeviceFile file = in.OpenFile(path.substr(slash == std::u16string_view::npos ? 0 : slash + 1));
    if (!file) return Read(path, info);  // it exists or not, as the path says
    return ReadMediaInfo(path, info, source_, DeviceFileSource::Stream(std::move(file)));
}

}  // namespace melodeck
