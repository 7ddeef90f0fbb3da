/*
 * Drives the media player control for the dialog and announces starts, stops and scrubs as posted
 * notification codes. Initialise must succeed before Open; until then, and again after Close,
 * commands leave the control alone and queries return 0 or kOther. A seek the control cannot take
 * yet is parked under mutex_, and the event sink collects it from its own thread at a later
 * Playing.
 */
#include "ringtone/dialog/TrimPreviewPlayer.h"

#include <cmath>

#include "ringtone/dialog/CWMPEventDispatch.h"
#include "ringtone/dialog/TrimDialogMessages.h"

namespace melodeck {

TrimPreviewPlayer::TrimPreviewPlayer(std::unique_ptr<MediaPlayerControl> control, MessageSink& sink,
                                     WindowHandle dialog)
    : control_(std::move(control)), sink_(sink), dialog_(dialog) {}

TrimPreviewPlayer::~TrimPreviewPlayer() {
    Close();
}

bool TrimPreviewPlayer::Initialise() {
    if (!control_) return false;
    if (initialised_) return true;
    events_ = std::make_unique<CWMPEventDispatch>(*this, sink_, dialog_);
    cookie_ = control_->Advise(events_.get());
    // initialised_ stays false here, so Close will not unadvise a cookie that was never given.
    if (cookie_ == 0) return false;
    control_->SetAutoStart(true);
    // Applies a volume set before initialisation, which SetVolume could only store.
    control_->SetVolume(volume_);
    initialised_ = true;
    return true;
}

bool TrimPreviewPlayer::Open(std::u16string_view path) {
    if (!initialised_) return false;
    path_ = path;
    return control_->SetUrl(path_);
}

void TrimPreviewPlayer::Notify(uint32_t code) {
    sink_.PostMessage(dialog_, TRIM_NOTIFY_MESSAGE, code, 0);
}

void TrimPreviewPlayer::Play() {
    if (!initialised_) return;
    control_->SetVolume(volume_);
    control_->Play();
    Notify(TRIM_NOTIFY_PREVIEW_STARTED);
}

void TrimPreviewPlayer::Pause() {
    if (initialised_) control_->Pause();
}

void TrimPreviewPlayer::ScrubPause(bool forward) {
    if (!initialised_) return;
    control_->Pause();
    (forward ? scrubForward_ : scrubBackward_) = true;
    Notify(forward ? TRIM_NOTIFY_SCRUB_FORWARD : TRIM_NOTIFY_SCRUB_BACKWARD);
}

void TrimPreviewPlayer::Stop() {
    if (!initialised_) return;
    // Pausing and rewinding keeps the media open, so Play can resume from the start without
    // another SetUrl.
    control_->Pause();
    control_->SetCurrentPosition(0);
    Notify(TRIM_NOTIFY_PREVIEW_STOPPED);
}

void TrimPreviewPlayer::SetPosition(int seconds) {
    if (!initialised_) return;
    lastAsked_ = seconds;
    scrubForward_ = scrubBackward_ = false;
    const ControlPlayState state = control_->PlayState();
    // In any other state the position waits, and a newer request replaces it: asking for 12 and
    // then 20 leaves 20.
    if (state == ControlPlayState::Playing || state == ControlPlayState::Paused) {
        control_->SetCurrentPosition(seconds);
        return;
    }
    std::lock_guard lock(mutex_);
    pending_ = true;
    pendingSeconds_ = seconds;
}

bool TrimPreviewPlayer::TakePendingPosition(int* seconds) {
    std::lock_guard lock(mutex_);
    if (!pending_) return false;
    // Clearing the flag under the lock hands each parked position out once; a later Playing finds
    // nothing to seek to.
    pending_ = false;
    *seconds = pendingSeconds_;
    return true;
}

int TrimPreviewPlayer::Position() {
    double seconds = 0;
    if (!initialised_ || !control_->CurrentPosition(&seconds)) return 0;
    // Rounded down to whole seconds: 12.9 gives 12.
    return static_cast<int>(std::floor(seconds));
}

int TrimPreviewPlayer::Duration() {
    if (!initialised_) return 0;
    MediaItemPtr item = control_->CurrentMedia();
    // No current item gives 0, and so does a length below one second.
    return item ? static_cast<int>(std::floor(item->Duration())) : 0;
}

int TrimPreviewPlayer::State() {
    if (!initialised_) return kOther;
    switch (control_->PlayState()) {
        case ControlPlayState::Playing:
            return kPlaying;
        case ControlPlayState::Paused:
            return kPaused;
        default:
            return kOther;
    }
}

void TrimPreviewPlayer::SetVolume(int volume) {
    volume_ = volume;
    if (initialised_) control_->SetVolume(volume);
}

void TrimPreviewPlayer::Reopen() {
    // The stopped notification is posted before the stored path is loaded again.
    Stop();
    if (initialised_) control_->SetUrl(path_);
}

void TrimPreviewPlayer::Close() {
    // Lets the destructor follow an explicit Close without unadvising twice.
    if (!initialised_) return;
    // After Unadvise no event handler runs any more, so the flag can change.
    control_->Unadvise(cookie_);
    cookie_ = 0;
    initialised_ = false;
    control_->Close();
}

}  // namespace melodeck
