/*
 * Opens a song muted and without autostart, and tries to report its length on each play state
 * change and once the media is open, until one try succeeds.
 */
#include "ringtone/screen/SongDurationProbe.h"

#include <cmath>

namespace melodeck {

SongDurationProbe::~SongDurationProbe() {
    Release();
}

void SongDurationProbe::Release() {
    // The cookie is zero after the first call, so the destructor does nothing after an explicit
    // Release.
    if (!control_ || cookie_ == 0) return;
    control_->Unadvise(cookie_);
    cookie_ = 0;
    control_->Close();
}

bool SongDurationProbe::Start(std::u16string_view path) {
    if (!control_) return false;
    cookie_ = control_->Advise(this);
    control_->SetAutoStart(false);
    control_->SetMute(true);
    return cookie_ != 0 && control_->SetUrl(path);
}

void SongDurationProbe::OpenStateChange(ControlOpenState state) {
    if (state == ControlOpenState::MediaOpen) Report();
}

void SongDurationProbe::PlayStateChange(ControlPlayState /*state*/) {
    Report();
}

// The length may come with the media or only a little later.
void SongDurationProbe::Report() {
    MediaItemPtr item = control_->CurrentMedia();
    // The exchange comes last, so an unknown length does not use up the single message.
    if (!item || item->Duration() <= 0 || posted_.exchange(true)) return;
    sink_.PostMessage(window_, message_, static_cast<uintptr_t>(std::floor(item->Duration())), 0);
}

}  // namespace melodeck
