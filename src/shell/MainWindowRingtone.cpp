// The ringtone screen, opened from the player and the browser on a song file.
#include "platform/resources/LanguageModule.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/PlaybackController.h"
#include "ringtone/dialog/WaveformCache.h"
#include "ringtone/screen/RingtoneScreen.h"
#include "settings/Settings.h"
#include "shell/MainWindow.h"

namespace melodeck {

// Pauses a playing song, hands the window's services, skin, volume and data folder to the ringtone
// screen, and resumes playback once that call returns. ringtoneOpen_ is true just around the call,
// so a request that arrives from inside it is turned away at the top.
void MainWindow::OpenRingtoneScreen(std::u16string_view path) {
    if (ringtoneOpen_ || !GetSettings() || !Controller() || path.empty()) return;
    // The engine knows the length of its current song; any other is learnt by the screen.
    std::u16string current;
    Controller()->GetCurrentPath(&current);
    // The comparison ignores case; -1 stands for a length not known here.
    const int duration =
        text::EqualsNoCase(current, path) ? static_cast<int>(Controller()->GetDuration()) : -1;
    // Read before the pause, so that a song that was paused or stopped already is not started at
    // the end.
    const bool wasPlaying = Controller()->GetPlayState() == PlayState::Playing;
    if (wasPlaying) Controller()->Pause();

    const DeviceFileSystem& files = *services_.files;
    // Made at the first opening and kept by the window, so later openings share it.
    if (!waveforms_) waveforms_ = std::make_unique<WaveformCache>(files, System().GetClock());
    RingtoneScreenServices services;
    services.trim.system = &System();
    services.trim.language = program_.Language();
    services.trim.registry = services_.registry;
    services.trim.files = &files;
    services.trim.createPlayer = services_.media;
    services.trim.waveforms = waveforms_.get();
    // 0x0409 is US English, used when no language module is loaded.
    services.trim.languageId = program_.Language() ? program_.Language()->language() : 0x0409;
    services.skin = program_.Skin();
    services.dataFolder = GetSettings()->DataFolder();
    services.volume = Controller()->GetVolume();
    ringtoneOpen_ = true;
    RunRingtoneScreen(services, Window(), path, duration);
    ringtoneOpen_ = false;
    if (wasPlaying) Controller()->Play();
}

}  // namespace melodeck
