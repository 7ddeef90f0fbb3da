/*
 * Binds the shared mark handling to the slider's mark-in; the slider's false result is what makes
 * CMarkState beep.
 */
#include "ringtone/dialog/CMarkInState.h"

#include "ringtone/skin/CBmpSlider.h"

namespace melodeck {

bool CMarkInState::SetMark(int seconds) {
    return Slider().SetMarkIn(seconds);
}

bool CMarkInState::StepMark(int delta) {
    return Slider().StepMarkIn(delta);
}

int CMarkInState::RestartPosition() const {
    return Slider().MarkIn();
}

}  // namespace melodeck
