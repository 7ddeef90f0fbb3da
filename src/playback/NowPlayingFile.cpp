/*
 * Turns the queue into one file and back, leaving the text format to the own-playlist functions
 * and the writing to FileReplacement.
 */
#include "playback/NowPlayingFile.h"

#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/FileReplacement.h"
#include "playlists/OwnPlaylistFormat.h"

namespace melodeck {

std::u16string NowPlayingFile::PathIn(std::u16string_view dataFolder) {
    // No separator is added, so dataFolder has to end in one.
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
        // A failed read drops the bytes gathered so far and leaves *entries empty, as a file that
        // cannot be opened does.
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    *entries = ParseOwnPlaylist(bytes);
    return true;
}

bool NowPlayingFile::Save(const DeviceFileSystem& files, std::u16string_view path,
                          const std::vector<std::u16string>& entries) {
    return FileReplacement::WriteWhole(files, path, SerializeOwnPlaylist(entries));
}

}  // namespace melodeck
