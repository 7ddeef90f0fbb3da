#pragma once
// The part of the settings the library reads: folders, the device scan root and the
// scan rule. The library manager fills it from Settings at start-up; the main thread
// does not change it while the library runs, so the worker reads it without a lock.
#include <cstdint>
#include <string>

namespace melodeck {

// What a walk does with a folder (also the mode of the settings' scan rule).
enum WalkModeValue : int32_t {
    WALK_SKIP = 0,  // skip the folder and everything below it
    WALK_FILES_AND_DESCEND = 1,
    WALK_DESCEND_ONLY = 2,
    WALK_FILES_ONLY = 3,
};

struct LibraryScanRule {
    std::u16string folder;
    int32_t mode = WALK_FILES_AND_DESCEND;
};

struct LibraryConfig {
    // Ends with "\".
    std::u16string dataFolder = u"\\Application Data\\Velmor\\Melodeck\\";
    // dataFolder + "device.cache" when empty.
    std::u16string deviceCacheFile;
    // dataFolder + "playlists" when empty.
    std::u16string playlistsFolder;
    // The device scan root ("" = the whole device from "\") and the rule.
    std::u16string scanRoot = u"\\My Documents";
    LibraryScanRule rule{u"\\My Documents", WALK_FILES_AND_DESCEND};
    // A file changed less than this before a scan looked at it keeps no stamp, so the
    // next scan reads its tags again (see FileStamp).
    int64_t stampSettleNs = 2'000'000'000;
    // The locale the browse lists are collated in, as the environment names it
    // ("de_DE.UTF-8"; "" the root order).
    std::string collationLocale;

    std::u16string DeviceCacheFile() const {
        return deviceCacheFile.empty() ? dataFolder + u"device.cache" : deviceCacheFile;
    }
    std::u16string PlaylistsFolder() const {
        return playlistsFolder.empty() ? dataFolder + u"playlists" : playlistsFolder;
    }
    std::u16string VolumeFile() const { return dataFolder + u"music.vol"; }
};

}  // namespace melodeck
