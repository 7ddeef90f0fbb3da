#pragma once
// The now-playing file: the queue kept across runs, in the own-playlist text format
// (playlists/OwnPlaylistFormat.h holds its rules, shared with own playlists). Saving
// is a FileReplacement: a temporary file next to it replaces the old one atomically,
// so a crash never leaves a half-written queue.
//
// Threads: any thread; no shared state.
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class DeviceFileSystem;

class NowPlayingFile {
  public:
    // The file inside the data folder ("%scurrentplaylist").
    static std::u16string PathIn(std::u16string_view dataFolder);

    // Entries holding CR or LF are left out (they would come back as other lines).
    [[nodiscard]] static bool Save(const DeviceFileSystem& files, std::u16string_view path,
                                   const std::vector<std::u16string>& entries);
    // False when the file cannot be read; *entries holds what was read.
    [[nodiscard]] static bool Load(const DeviceFileSystem& files, std::u16string_view path,
                                   std::vector<std::u16string>* entries);
};

}  // namespace melodeck
