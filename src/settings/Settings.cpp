/*
 * Loads the application's settings from the registry into members and writes a part of them back.
 * LoadSettings first sets the built-in defaults, then replaces them with saved values, using each
 * member's current content as the default for its own read. After that it settles the values that
 * depend on others, and finally loads the skin and the strings. SaveSettings uses the same key and
 * value names, so a name changed on one side must change on the other. Browse paths go through a
 * matching pair of read and write helpers.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <string>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "settings/FolderPath.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck {
namespace {

constexpr char16_t kAacSourceFilter[] = u"{7682FF15-DFA8-4e71-AC1D-A9949F4DA936}";

// Builds the name of one array entry: prefix "content", name "index" and n = 3 give
// "content_index_3".
std::u16string Numbered(const char16_t* prefix, const char16_t* name, int n) {
    return std::u16string(prefix) + u"_" + name + u"_" + text::U(std::to_string(n));
}

// The registry holds unsigned numbers; the cast here and the one in ReadInt cancel out, so -1 is
// stored as 0xFFFFFFFF and reads back as -1.
uint32_t AsDword(int32_t value) {
    return static_cast<uint32_t>(value);
}

int32_t ReadInt(RegistryKey& key, std::u16string_view name, int32_t defaultValue) {
    return static_cast<int32_t>(key.ReadDword(name, AsDword(defaultValue)));
}

}  // namespace

Settings::Settings(Registry& registry, const DeviceFileSystem& files, StringTable& strings,
                   SkinChoice& skin, SoundEffects& sound)
    : registry_(registry), files_(files), strings_(strings), skin_(skin), soundEffects_(sound) {}

Settings::~Settings() = default;

void Settings::SetScanRoot(std::u16string value) {
    scanRoot_ = text::Cut(value);
}

void Settings::SetScanRule(ScanRule rule) {
    rule.folder = text::Cut(rule.folder);
    scanRule_ = std::move(rule);
}

// These values are also the registry defaults, because LoadSettings passes the members to its
// reads. It must therefore run before them, and it discards whatever was loaded earlier.
void Settings::SetDefaults() {
    playerMode_ = 0;
    nowPlayingIndex_ = 0;
    nowPlayingPosition_ = 0;
    volume_ = 75;
    fastRate_ = 50;
    loopMode_ = 0;
    shuffle_ = 0;
    mute_ = 0;
    replayGain_ = 2;
    timeMode_ = 1;
    displayMode_ = 1;
    soundEffectEnabled_ = 0;
    reverseRocker_ = 0;
    resumeDelay_ = 2000;
    setRingtoneDisabled_ = 0;
    browsePath_ = BrowsePathState{};
    playingSourcePath_ = BrowsePathState{};
    scanRoot_.clear();
    scanRule_ = ScanRule{};
    scanRule_.walkMode = 1;
    ReadPlatformFacts();
    soundEffects_.OpenMixer();
}

// These describe the device, not the user's choices: they are read afresh on each call and
// SaveSettings does not store them.
void Settings::ReadPlatformFacts() {
    RegistryKey aac(registry_, RegRoot::ClassesRoot, u"Media Type\\Extensions\\.aac");
    // An exact comparison, so a class id written in other letter case does not match.
    aacSourceFilter_ = aac.ReadString(u"Source Filter", u"") == kAacSourceFilter;
    RegistryKey directShow(registry_, RegRoot::LocalMachine, u"SOFTWARE\\Velmor\\DirectShow");
    gpuFilters_ = directShow.ReadDword(u"IsGPUFiltersEnable", 0) != 0;
}

void Settings::ReadBrowsePath(RegistryKey& key, const char16_t* depthName, const char16_t* prefix,
                              BrowsePathState* path) {
    // index[depth] must stay inside the record, whatever the registry holds.
    path->depth = std::clamp(ReadInt(key, depthName, path->depth), 0, BrowsePathState::kLevels - 1);
    // Only the levels above the current view are stored. With depth 2, levels 0 and 1 are read,
    // while index[2] and everything deeper keep the values `path` came with.
    for (int level = 0; level < path->depth; ++level) {
        path->index[level] = ReadInt(key, Numbered(prefix, u"index", level), path->index[level]);
        path->viewIndex[level] =
            ReadInt(key, Numbered(prefix, u"viewindex", level), path->viewIndex[level]);
    }
    for (int column = 0; column < BrowsePathState::kFilters; ++column) {
        // ReadString returns the key's own buffer, which the next call overwrites; the assignment
        // takes a copy in time. All columns are read, whatever the depth.
        path->filter[column] =
            key.ReadString(Numbered(prefix, u"filter", column), path->filter[column]);
    }
}

void Settings::WriteBrowsePath(RegistryKey& key, const char16_t* depthName, const char16_t* prefix,
                               const BrowsePathState& path) {
    // Keeps the loop inside the arrays: a depth of 12 is stored as 9, with levels 0 to 8. Entries
    // left in the registry by a deeper path are not removed, but ReadBrowsePath stops at the
    // stored depth and does not read them.
    const int depth = std::clamp(path.depth, 0, BrowsePathState::kLevels - 1);
    key.WriteDword(depthName, AsDword(depth));
    for (int level = 0; level < depth; ++level) {
        key.WriteDword(Numbered(prefix, u"index", level), AsDword(path.index[level]));
        key.WriteDword(Numbered(prefix, u"viewindex", level), AsDword(path.viewIndex[level]));
    }
    for (int column = 0; column < BrowsePathState::kFilters; ++column) {
        key.WriteString(Numbered(prefix, u"filter", column), text::Cut(path.filter[column]));
    }
}

int Settings::LoadSettings(const LanguageModule* module) {
    // Returns before anything is changed, so a null module leaves the current settings as they
    // were.
    if (!module) return 0;
    const DeviceFileSystem& fs = files_;

    // 1-2: defaults, platform facts and the mixer (the skin choice sets the orientation
    // at 10, the string table keeps the module).
    SetDefaults();

    // 3: the personal folder is the default scan root and rule folder.
    personalFolder_ = text::Cut(fs.PersonalFolder());
    // Must follow SetDefaults, which empties both folders.
    scanRoot_ = personalFolder_;
    scanRule_.folder = personalFolder_;
    musicPortal_.clear();

    // 4: the data folder and what lies in it.
    dataFolder_ = kDataFolder;
    CreateFolderWithParents(files_, dataFolder_);
    // The names are appended directly, so the folder constant has to bring its own trailing
    // backslash.
    playlistsFolder_ = dataFolder_ + u"playlists";
    deviceCacheFile_ = dataFolder_ + u"device.cache";

    // 5: the saved values, each with its default.
    RegistryKey config(registry_, RegRoot::LocalMachine, kConfigKey);
    // The result is not checked: if the key cannot be opened, each read below gives its default
    // and loading continues.
    config.Create();
    playerMode_ = ReadInt(config, u"is_player_mode", playerMode_);
    fastRate_ = ReadInt(config, u"fast_rate", fastRate_);
    // The value names are a storage format, odd spellings included. Renaming this one, which holds
    // the resume delay, would make saved values read as the default.
    resumeDelay_ = ReadInt(config, u"enbale_hopper_detect", resumeDelay_);
    setRingtoneDisabled_ = ReadInt(config, u"disable_set_ringtone", setRingtoneDisabled_);
    // Both paths share one key and are kept apart by the prefix: "content_index_0" here,
    // "content_titles_index_0" for the playing source.
    ReadBrowsePath(config, u"browser_path_deep", u"content", &browsePath_);
    ReadBrowsePath(config, u"browser_path_titles_deep", u"content_titles", &playingSourcePath_);
    nowPlayingIndex_ = ReadInt(config, u"music_player_index", nowPlayingIndex_);
    nowPlayingPosition_ = ReadInt(config, u"music_player_position", nowPlayingPosition_);
    volume_ = ReadInt(config, u"music_player_volumn", volume_);
    loopMode_ = ReadInt(config, u"music_player_loop", loopMode_);
    shuffle_ = ReadInt(config, u"music_player_shuffe", shuffle_);
    mute_ = ReadInt(config, u"music_player_mute", mute_);
    replayGain_ = ReadInt(config, u"music_player_replaygain", replayGain_);
    timeMode_ = ReadInt(config, u"music_player_time_mode", timeMode_);
    reverseRocker_ = ReadInt(config, u"music_player_reverse_rocker_for_volume", reverseRocker_);

    // 6: the display mode is only honoured while sound effects are on.
    const bool available = soundEffects_.IsSoundEffectAvailable();
    // The default is 1, not the 0 from SetDefaults: where effects are available and nothing was
    // saved, they start switched on.
    if (available) soundEffectEnabled_ = ReadInt(config, u"music_player_enable_sound_effect", 1);
    if (available && soundEffectEnabled_ != 0) {
        displayMode_ = ReadInt(config, u"music_player_display_mode", 1);
    } else {
        // Reached in two cases: effects unavailable, which also forces the switch to 0, or
        // available but switched off, where it already is 0.
        displayMode_ = 1;
        if (!available) soundEffectEnabled_ = 0;
    }

    // 7-8: the device scan.
    scanRoot_ = config.ReadString(u"device_scan_path_path", personalFolder_);
    std::u16string ruleFolder = config.ReadString(u"device_scan_path_path_0", u"");
    // Without a rule folder of its own the rule follows the scan root with files and subfolders,
    // and a stored walk type is ignored.
    if (ruleFolder.empty()) {
        scanRule_.folder = scanRoot_;
        scanRule_.walkMode = 1;
    } else {
        scanRule_.folder = ruleFolder;
        scanRule_.walkMode = ReadInt(config, u"device_scan_path_type_0", 1);
    }

    // 9: the music portal.
    RegistryKey product(registry_, RegRoot::LocalMachine, kProductKey);
    musicPortal_ = product.ReadString(u"Music_Portal", musicPortal_);

    // 10: the skin for the screen's orientation, then the strings.
    programFolder_ = fs.ProgramFolder();
    // The return value reflects only the skin and the strings. If the skin fails, the strings are
    // not set, but all settings read above stay in place.
    int ok = skin_.LoadForScreen(programFolder_);
    if (ok) ok = strings_.SetModule(module);

    // 11.
    musicPortalPresent_ = !musicPortal_.empty();
    return ok;
}

// Values missing here, such as "fast_rate" and "enbale_hopper_detect", are only read by
// LoadSettings, so saving leaves their registry entries alone.
void Settings::SaveSettings() {
    RegistryKey config(registry_, RegRoot::LocalMachine, kConfigKey);
    config.Create();
    config.WriteDword(u"is_player_mode", AsDword(playerMode_));
    WriteBrowsePath(config, u"browser_path_deep", u"content", browsePath_);
    WriteBrowsePath(config, u"browser_path_titles_deep", u"content_titles", playingSourcePath_);
    config.WriteDword(u"music_player_index", AsDword(nowPlayingIndex_));
    config.WriteDword(u"music_player_position", AsDword(nowPlayingPosition_));
    config.WriteDword(u"music_player_volumn", AsDword(volume_));
    config.WriteDword(u"music_player_loop", AsDword(loopMode_));
    config.WriteDword(u"music_player_shuffe", AsDword(shuffle_));
    config.WriteDword(u"music_player_mute", AsDword(mute_));
    config.WriteDword(u"music_player_replaygain", AsDword(replayGain_));
    config.WriteDword(u"music_player_time_mode", AsDword(timeMode_));
    config.WriteDword(u"music_player_display_mode", AsDword(displayMode_));
    config.WriteString(u"device_scan_path_path", text::Cut(scanRoot_));
    // Also written when LoadSettings took the folder from the scan root. A folder that is not
    // empty then counts as a separate rule at the next load, and its walk type is read too.
    config.WriteString(u"device_scan_path_path_0", text::Cut(scanRule_.folder));
    config.WriteDword(u"device_scan_path_type_0", AsDword(scanRule_.walkMode));
}

}  // namespace melodeck
