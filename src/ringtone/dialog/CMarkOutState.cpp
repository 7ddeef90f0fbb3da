#include "ringtone/dialog/CMarkOutState.h"

#include <algorithm>

#include "ringtone/skin/CBmpSlider.h"

namespace melodeck {

// How much of the piece before mark-out the preview plays after mark-out moved.
constexpr int kMarkOutLeadIn = 5;

bool CMarkOutState::SetMark(int seconds) {
    return Slider().SetMarkOut(seconds);
}

bool CMarkOutState::StepMark(int delta) {
    return Slider().StepMarkOut(delta);
}

int CMarkOutState::RestartPosition() const {
    return std::max(Slider().MarkOut() - kMarkOutLeadIn, Slider().MarkIn());
}

}  // namespace melodeck
