/*
 * Turns play-state changes into posted dialog messages by comparing each state with the previous
 * one and with a ready flag, which the end of the media resets.
 */
#include "ringtone/dialog/CWMPEventDispatch.h"

#include "ringtone/dialog/TrimDialogMessages.h"
#include "ringtone/dialog/TrimPreviewPlayer.h"

namespace melodeck {

void CWMPEventDispatch::PlayStateChange(ControlPlayState state) {
    // Kept before last_ is overwritten, because the next test needs the pair. A first Playing
    // straight after Buffering posts 0x407 and then 0x401.
    const ControlPlayState previous = last_;
    last_ = state;
    if (previous == ControlPlayState::Buffering && state == ControlPlayState::Playing) {
        sink_.PostMessage(dialog_, TRIM_MSG_PLAYING_AGAIN, 0, 0);
    }
    if (!ready_) {
        if (state == ControlPlayState::Buffering) buffering_ = true;
        if (state == ControlPlayState::Playing) {
            ready_ = true;
            sink_.PostMessage(dialog_, TRIM_MSG_MEDIA_READY, 0, 0);
        }
        return;
    }
    if (state == ControlPlayState::MediaEnded) {
        // Cleared before Reopen, so that the reloaded file's first Playing posts 0x401 again.
        ready_ = false;
        buffering_ = false;
        preview_.Reopen();
        return;
    }
    int seconds = 0;
    if (state == ControlPlayState::Playing && preview_.TakePendingPosition(&seconds)) {
        sink_.PostMessage(dialog_, TRIM_MSG_SEEK, static_cast<uintptr_t>(seconds), 0);
    }
}

void CWMPEventDispatch::MediaError(const MediaItemPtr& /*item*/) {
    sink_.PostMessage(dialog_, TRIM_MSG_MEDIA_ERROR, 0, 0);
}

}  // namespace melodeck
