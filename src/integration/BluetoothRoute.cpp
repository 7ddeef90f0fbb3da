/*
 * Moves a playing song to a new audio route in separate steps, so that the UI thread never blocks
 * on the resume delay. OnStateChanged saves and stops, OnResume hands the saved position back, and
 * a timer fired once makes the final Play.
 */
#include "integration/BluetoothRoute.h"

#include "integration/ActionScheduler.h"
#include "playback/PlaybackController.h"

namespace melodeck {

BluetoothRoute::BluetoothRoute(PlaybackController& controller, ActionScheduler& scheduler)
    : controller_(controller), scheduler_(scheduler) {}

void BluetoothRoute::OnStateChanged(uint32_t state, bool inCall) {
    if (inCall) return;
    const uint32_t old = accepted_;
    accepted_ = state;
    // Both tests look at the old value: 0x0 to 0x5 is only remembered, while 0x5 to 0x0 counts as
    // a disconnect.
    if (!(old & kBluetoothRadioOn)) return;
    if ((old & kBluetoothStereoHeadset) == (state & kBluetoothStereoHeadset)) return;
    // Read before Stop, so OnResume gets the state from before the stop.
    const double position = controller_.GetPosition();
    savedPosition_ = position > 0 ? static_cast<int>(position) : 0;
    savedState_ = static_cast<int>(controller_.GetPlayState());
    controller_.Stop(!(old & kBluetoothStereoHeadset));
    scheduler_.PostAction(kActionBluetoothResume, 0);
}

void BluetoothRoute::OnResume() {
    scheduler_.SetPendingSeek(savedPosition_);
    if (savedState_ != static_cast<int>(PlayState::Playing)) {
        controller_.SetStartPosition(savedPosition_);
    }
    scheduler_.PostAction(kActionPlayAfter, resumeDelayMs_);
}

void BluetoothRoute::OnPlayAfter(int delayMs) {
    if (delayMs > 0) {
        scheduler_.SetTimer(kTimerPlayAfter, static_cast<uint32_t>(delayMs));
        return;
    }
    controller_.Play();
}

void BluetoothRoute::OnPlayAfterTimer() {
    scheduler_.KillTimer(kTimerPlayAfter);
    controller_.Play();
}

}  // namespace melodeck
