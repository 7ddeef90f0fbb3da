#include "playback/NowPlayingFile.h"

#include "platform/vfs/DeviceFileSystem.h"
#include "playlists/OwnPlaylistFormat.h"

namespace melodeck {

std::u16string NowPlayingFile::PathIn(std::u16string_view dataFolder) {
    return std::u16string(dataFolder) + u"currentplaylist";
}

bool NowPlayingFile::Load(const DeviceFileSystem& files, std::u16string_view path,
                          std::vector<std::u16string>* entries) {
    entries->clear();
    DeviceFile file = files.Open(path, OpenMode::Read);
    if (!file) return false;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const int64_t got = file.Read(buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    *entries = ParseOwnPlaylist(bytes);
    return true;
}

bool NowPlayingFile::Save(const DeviceFileSystem& files, std::u16string_view path,
                          const std::vector<std::u16string>& entries) {
    const std::string bytes = SerializeOwnPlaylist(entries);
    const std::u16string temporary = std::u16string(path) + u".new";
    const DeviceFileSystem& fs = files;
    {
        DeviceFile file = fs.Open(temporary, OpenMode::CreateAlways);
        if (!file) return false;
        if (file.Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()) ||
            !file.Flush()) {
            file.Close();
            fs.DeleteFile(temporary);
            return false;
        }
    }
    if (!fs.Replace(temporary, path)) {
        fs.DeleteFile(temporary);
        return false;
    }
    return true;
}

}  // namespace melodeck
