/*
 * Starts, stops and scrubs the preview. m_bHandlingKeyDown tells a timer tick whether to move the
 * slider for a held key or to resume playing after a drag.
 */
#include "ringtone/dialog/CPlayState.h"

#include "ringtone/dialog/TrimDialogMessages.h"
#include "ringtone/dialog/TrimPreviewPlayer.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"

namespace melodeck {

// Stops the preview only when a scrub is abandoned; normal playing goes on.
void CPlayState::Reset() {
    if (m_bHandlingKeyDown) {
        m_bHandlingKeyDown = false;
        Preview().Stop();
    }
    KillTimer();
}

void CPlayState::OnActionKey(bool keyDown, int press) {
    if (!keyDown || press != 1) return;
    Reset();
    if (Preview().State() == TrimPreviewPlayer::kPlaying) {
        Preview().Stop();
        return;
    }
    Preview().SetPosition(Slider().MarkIn());
    Preview().Play();
}

void CPlayState::OnScrubKey(bool keyDown, int press, bool forward) {
    if (press != 1) return;
    if (keyDown) {
        if (Preview().State() != TrimPreviewPlayer::kPlaying) return;
        m_bHandlingKeyDown = true;
        Preview().ScrubPause(forward);
        StartTimer(kTrimKeyRepeatMs);
        return;
    }
    if (!m_bHandlingKeyDown) return;
    // Cleared before PlayFromCurrent, whose Reset would otherwise treat this as an abandoned scrub
    // and stop the preview.
    m_bHandlingKeyDown = false;
    PlayFromCurrent();
}

void CPlayState::PlayFromCurrent() {
    Reset();
    Preview().SetPosition(Slider().Current());
    Preview().Play();
}

void CPlayState::OnTimer() {
    if (!m_bHandlingKeyDown) {
        // The pause after a slider drag.
        PlayFromCurrent();
        return;
    }
    // The timer keeps running, so the movement goes on once the zone is pressed again.
    if (!Items().IsPressed()) return;
    CBmpSlider& slider = Slider();
    // The marks bound the movement: with mark-out at 30, a tick at 29 moves to 30 and later ticks
    // do nothing.
    if (Preview().ScrubbingForward() && slider.Current() < slider.MarkOut()) {
        slider.SetCurrent(slider.Current() + 1);
    } else if (Preview().ScrubbingBackward() && slider.Current() > slider.MarkIn()) {
        slider.SetCurrent(slider.Current() - 1);
    }
}

}  // namespace melodeck
