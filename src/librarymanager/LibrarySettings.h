#pragma once
// The library's configuration taken from the settings (library manager start-up).
//
// Threads: the main thread, while the settings are not being changed.
#include "library/LibraryConfig.h"
#include "settings/Settings.h"

namespace melodeck {

inline LibraryConfig LibraryConfigFrom(const Settings& settings) {
    LibraryConfig c;
    c.dataFolder = settings.DataFolder();
    c.deviceCacheFile = settings.DeviceCacheFile();
    c.playlistsFolder = settings.PlaylistsFolder();
    c.scanRoot = settings.ScanRoot();
    c.rule = {settings.GetScanRule().folder, settings.GetScanRule().walkMode};
    return c;
}

}  // namespace melodeck
