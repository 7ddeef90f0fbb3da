#pragma once
// The program's configuration: the values in the registry under
// HKEY_LOCAL_MACHINE "\Software\Velmor\Melodeck\Config" (read once by LoadSettings,
// written by SaveSettings), the derived folders of the program's data and three platform
// facts. LoadSettings drives the pieces it is given in its fixed order: it opens the
// sound-effect mixer connection and reads whether sound effects are available from it,
// loads the skin of the screen's orientation through the skin choice and then gives the
// language module to the string table.
//
// The program creates it first, calls LoadSettings once with the loaded language
// module and hands a pointer to every component that needs a value. A key that cannot be
// opened or a value of the wrong type reads as the default; write failures are ignored.
//
// Threads: the UI thread for everything, except that the library worker reads the scan
// root and the scan rule, which the UI thread does not change while the library runs.
// No locks.
#include <cstdint>
#include <string>

#include "settings/BrowsePathState.h"
#include "settings/RegistryKey.h"
#include "settings/ScanRule.h"

namespace melodeck {

class DeviceFileSystem;
class LanguageModule;
class Registry;
class SkinChoice;
class SoundEffects;
class StringTable;

// Registry places the settings read and write.
inline constexpr char16_t kConfigKey[] = u"\\Software\\Velmor\\Melodeck\\Config";
inline constexpr char16_t kProductKey[] = u"\\Software\\Velmor\\Melodeck";
inline constexpr char16_t kDataFolder[] = u"\\Application Data\\Velmor\\Melodeck\\";

class Settings {
  public:
    // Every argument must outlive the settings.
    Settings(Registry& registry, const DeviceFileSystem& files, StringTable& strings,
             SkinChoice& skin, SoundEffects& sound);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // 0 without doing anything when `module` is null. Otherwise nonzero when the skin
    // file was read and parsed and the string table accepted the module. The module
    // must outlive the settings.
    [[nodiscard]] int LoadSettings(const LanguageModule* module);
    // Writes every saved value; failures are ignored.
    void SaveSettings();

    // Start-up.
    int32_t PlayerMode() const { return playerMode_; }
    void SetPlayerMode(int32_t value) { playerMode_ = value; }
    const std::u16string& MusicPortal() const { return musicPortal_; }
    bool HasMusicPortal() const { return musicPortalPresent_; }

    // Folders (device paths).
    const std::u16string& DataFolder() const { return dataFolder_; }
    const std::u16string& PlaylistsFolder() const { return playlistsFolder_; }
    const std::u16string& DeviceCacheFile() const { return deviceCacheFile_; }
    const std::u16string& PersonalFolder() const { return personalFolder_; }
    // The folder the skin files are read from (the program folder).
    const std::u16string& ProgramFolder() const { return programFolder_; }

    // Browse paths, copied whole.
    void GetBrowsePath(BrowsePathState* out) const { *out = browsePath_; }
    void SetBrowsePath(const BrowsePathState& in) { browsePath_ = in; }
    void GetPlayingSourcePath(BrowsePathState* out) const { *out = playingSourcePath_; }
    void SetPlayingSourcePath(const BrowsePathState& in) { playingSourcePath_ = in; }

    // Player and screen values.
    int32_t NowPlayingIndex() const { return nowPlayingIndex_; }
    void SetNowPlayingIndex(int32_t value) { nowPlayingIndex_ = value; }
    // Whole seconds into the now-playing song at the last close.
    int32_t NowPlayingPosition() const { return nowPlayingPosition_; }
    void SetNowPlayingPosition(int32_t value) { nowPlayingPosition_ = value; }
    int32_t Volume() const { return volume_; }
    void SetVolume(int32_t value) { volume_ = value; }
    int32_t FastRate() const { return fastRate_; }
    void SetFastRate(int32_t value) { fastRate_ = value; }
    int32_t LoopMode() const { return loopMode_; }
    void SetLoopMode(int32_t value) { loopMode_ = value; }
    int32_t Shuffle() const { return shuffle_; }
    void SetShuffle(int32_t value) { shuffle_ = value; }
    int32_t Mute() const { return mute_; }
    void SetMute(int32_t value) { mute_ = value; }
    // 0 off, 1 track gain, 2 album gain while an album plays in order (ReplayGainChoice.h).
    int32_t ReplayGain() const { return replayGain_; }
    void SetReplayGain(int32_t value) { replayGain_ = value; }
    int32_t TimeMode() const { return timeMode_; }
    void SetTimeMode(int32_t value) { timeMode_ = value; }
    int32_t DisplayMode() const { return displayMode_; }
    void SetDisplayMode(int32_t value) { displayMode_ = value; }
    int32_t SoundEffectEnabled() const { return soundEffectEnabled_; }
    void SetSoundEffectEnabled(int32_t value) { soundEffectEnabled_ = value; }
    int32_t ReverseRockerForVolume() const { return reverseRocker_; }
    void SetReverseRockerForVolume(int32_t value) { reverseRocker_ = value; }
    int32_t ResumeDelay() const { return resumeDelay_; }
    void SetResumeDelay(int32_t value) { resumeDelay_ = value; }
    int32_t DisableSetRingtone() const { return setRingtoneDisabled_; }
    void SetDisableSetRingtone(int32_t value) { setRingtoneDisabled_ = value; }

    // Device scan (read by the library worker).
    const std::u16string& ScanRoot() const { return scanRoot_; }
    void SetScanRoot(std::u16string value);
    const ScanRule& GetScanRule() const { return scanRule_; }
    void SetScanRule(ScanRule rule);

    // Platform facts, read at load (whether sound effects are available: SoundEffects).
    bool IsAacSourceFilterPresent() const { return aacSourceFilter_; }
    bool IsGpuFiltersEnabled() const { return gpuFilters_; }

  private:
    void SetDefaults();
    void ReadPlatformFacts();
    void ReadBrowsePath(RegistryKey& key, const char16_t* depthName, const char16_t* prefix,
                        BrowsePathState* path);
    void WriteBrowsePath(RegistryKey& key, const char16_t* depthName, const char16_t* prefix,
                         const BrowsePathState& path);

    Registry& registry_;
    const DeviceFileSystem& files_;
    StringTable& strings_;
    SkinChoice& skin_;
    SoundEffects& soundEffects_;

    int32_t playerMode_ = 0;
    std::u16string musicPortal_;
    bool musicPortalPresent_ = false;

    std::u16string dataFolder_;
    std::u16string playlistsFolder_;
    std::u16string deviceCacheFile_;
    std::u16string personalFolder_;
    std::u16string programFolder_;

    BrowsePathState browsePath_;
    BrowsePathState playingSourcePath_;

    int32_t nowPlayingIndex_ = 0;
    int32_t nowPlayingPosition_ = 0;
    int32_t volume_ = 75;
    int32_t fastRate_ = 50;
    int32_t loopMode_ = 0;
    int32_t shuffle_ = 0;
    int32_t mute_ = 0;
    int32_t replayGain_ = 2;
    int32_t timeMode_ = 1;
    int32_t displayMode_ = 1;
    int32_t soundEffectEnabled_ = 0;
    int32_t reverseRocker_ = 0;
    int32_t resumeDelay_ = 2000;
    int32_t setRingtoneDisabled_ = 0;

    std::u16string scanRoot_;
    ScanRule scanRule_;

    bool aacSourceFilter_ = false;
    bool gpuFilters_ = false;
};

}  // namespace melodeck
