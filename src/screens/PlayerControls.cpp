/*
 * Turns player actions into calls on the playback controller. Volume and mute need only the
 * controller, repeat and shuffle also the settings, and play, pause and the fast seeks need
 * current media; without these an action does nothing. The music portal goes through the process
 * starter instead.
 */
#include "screens/PlayerControls.h"

#include <algorithm>

#include "platform/process/ProcessStarter.h"
#include "playback/PlaybackController.h"
#include "settings/Settings.h"

namespace melodeck {

PlayerControls::PlayerControls(ProcessStarter& starter, PlaybackController* controller,
                               Settings* settings)
    : controller_(controller), settings_(settings), starter_(&starter) {}

// True also means that controller_ is not null, which lets the callers below use it unchecked.
bool PlayerControls::HasCurrentMedia() const {
    return controller_ && controller_->Adapter() && controller_->Adapter()->HasCurrentMedia();
}

void PlayerControls::VolumeUp() {
    if (!controller_) return;
    const int volume = controller_->GetVolume();
    // From 98 the step is cut to 100; at 100 nothing changes and the controller is not called.
    const int next = std::min(volume + 5, 100);
    if (next != volume) controller_->SetVolume(next);
}

void PlayerControls::VolumeDown() {
    if (!controller_) return;
    const int volume = controller_->GetVolume();
    const int next = std::max(volume - 5, 0);
    if (next != volume) controller_->SetVolume(next);
}

void PlayerControls::ToggleMute() {
    if (controller_) controller_->SetMute(!controller_->GetMute());
}

// From the controller's state, not the settings': a command, the media-player service
// or a restore may have changed it since.
void PlayerControls::ToggleRepeat() {
    if (!controller_ || !settings_) return;
    const bool on = !controller_->GetRepeat();
    controller_->SetRepeat(on);
    settings_->SetLoopMode(on ? 1 : 0);
}

void PlayerControls::ToggleShuffle() {
    if (!controller_ || !settings_) return;
    const bool on = !controller_->GetShuffle();
    // The setting is written after the controller has accepted the change, so a refused toggle
    // leaves both as they were.
    if (!controller_->SetShuffle(on)) return;
    settings_->SetShuffle(on ? 1 : 0);
}

void PlayerControls::PlayPause() {
    if (!HasCurrentMedia()) return;
    if (controller_->GetPlayState() == PlayState::Playing) {
        controller_->Pause();
    } else {
        controller_->Play();
    }
}

void PlayerControls::StartFastForward() {
    if (HasCurrentMedia()) controller_->FastForward();
}

void PlayerControls::StartRewind() {
    if (HasCurrentMedia()) controller_->Rewind();
}

// Ends the seek by calling Play; whether the song was paused before the seek is not remembered.
void PlayerControls::StopFastSeek() {
    if (HasCurrentMedia()) controller_->Play();
}

// A portal that is switched on but has an empty address counts as not configured, and no process
// is started.
bool PlayerControls::OpenMusicPortal(WindowHandle) {
    if (!settings_ || !settings_->HasMusicPortal() || settings_->MusicPortal().empty())
        return false;
    return starter_->Start(kPortalBrowser, settings_->MusicPortal());
}

}  // namespace melodeck
