/*
 * Drives a mark from keys and one state timer that has two uses. While m_bHandlingKeyDown is set,
 * a tick is a key repeat; once it is clear, a tick is the delayed restart of the preview.
 */
#include "ringtone/dialog/CMarkState.h"

#include "platform/diagnostics/Diagnostics.h"
#include "ringtone/dialog/TrimDialogMessages.h"
#include "ringtone/dialog/TrimPreviewPlayer.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"

namespace melodeck {

void CMarkState::Reset() {
    m_bHandlingKeyDown = false;
    KillTimer();
}

void CMarkState::OnActionKey(bool keyDown, int press) {
    if (!keyDown || press != 1) return;
    if (Preview().State() != TrimPreviewPlayer::kPlaying) return;
    if (!SetMark(Preview().Position())) Host().Beep();
}

void CMarkState::OnStepKey(bool keyDown, int press, bool forward) {
    if (forward) {
        diag::Trace("%s::OnRightKey(bKeyDown = %s)", Name(), keyDown ? "TRUE" : "FALSE");
    }
    // Auto-repeat is ignored because the timer does the repeating at its own rate.
    if (press != 1) return;
    if (keyDown) {
        if (Slider().IsDragging()) return;
        // Also cancels a restart still pending from an earlier release.
        Reset();
        Preview().Stop();
        Preview().ScrubPause(forward);
        if (!StepMark(forward ? 1 : -1)) {
            Host().Beep();
            return;
        }
        // Set only after the first step succeeded; otherwise the release finds it clear and
        // schedules no restart.
        m_bHandlingKeyDown = true;
        StartTimer(kTrimKeyRepeatMs);
        return;
    }
    if (!m_bHandlingKeyDown) return;
    // Clears the flag before the timer starts, so the next tick takes the restart branch of
    // OnTimer.
    Reset();
    Host().WaitForRestart();
    StartTimer(kTrimRestartMs);
}

void CMarkState::OnTimer() {
    diag::Trace("%s::OnTimer(m_bHandlingKeyDown = %s)", Name(),
                m_bHandlingKeyDown ? "TRUE" : "FALSE");
    if (!m_bHandlingKeyDown) {
        Reset();
        Preview().SetPosition(RestartPosition());
        Preview().Play();
        return;
    }
    if (!Items().IsPressed()) return;
    // The direction is kept by the preview's scrub state, not by this class.
    const int direction = Preview().ScrubbingForward() ? 1 : Preview().ScrubbingBackward() ? -1 : 0;
    if (direction == 0) {
        Reset();
        return;
    }
    if (!StepMark(direction)) {
        Reset();
        Host().Beep();
    }
}

}  // namespace melodeck
