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

void MainWindow::OpenRingtoneScreen(std::u16string_view path) {
    if (ringtoneOpen_ || !settings_ || !controller_ || path.empty()) return;
    // The engine knows the length of its current song; any other is learnt by the screen.
    std::u16string current;
    controller_->GetCurrentPath(&current);
    const int duration =
        text::EqualsNoCase(current, path) ? static_cast<int>(controller_->GetDuration()) : -1;
    const bool wasPlaying = controller_->GetPlayState() == PlayState::Playing;
    if (wasPlaying) controller_->Pause();

    const DeviceFileSystem& files = *services_.files;
    if (!waveforms_) waveforms_ = std::make_unique<WaveformCache>(files, System().GetClock());
    RingtoneScreenServices services;
    services.trim.system = &System();
    services.trim.language = language_.get();
    services.trim.registry = services_.registry;
    services.trim.files = &files;
    services.trim.createPlayer = services_.media;
    services.trim.waveforms = waveforms_.get();
    services.trim.languageId = language_ ? language_->language() : 0x0409;
    services.skin = skin_;
    services.dataFolder = settings_->DataFolder();
    services.volume = controller_->GetVolume();
    ringtoneOpen_ = true;
    RunRingtoneScreen(services, Window(), path, duration);
    ringtoneOpen_ = false;
    if (wasPlaying) controller_->Play();
}

}  // namespace melodeck
