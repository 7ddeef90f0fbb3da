#pragma once
// At start: the temporary files that saves of an earlier run left behind when it was
// killed or crashed mid-save (a piece being trimmed, a ringtone copy, a playlist, a
// cache) are removed from the folders the program saves into: the data folder, the
// own playlists folder and the ringtone folder. Only files of processes that no
// longer run go (FileReplacement::RemoveLeftOver).
//
// Threads: the UI thread, at start-up.

namespace melodeck {

class DeviceFileSystem;
class Settings;

void RemoveLeftOverSaves(const DeviceFileSystem& files, const Settings& settings);

}  // namespace melodeck
