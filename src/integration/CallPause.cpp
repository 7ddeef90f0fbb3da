/*
 * Saves the play state when a call starts and undoes its own interruption when the calls end.
 * Which of the two ways is used, stop and reopen or pause and play, depends on HardwareDecodedAac,
 * which both handlers ask.
 */
#include "integration/CallPause.h"

#include <string>

#include "integration/ActionScheduler.h"
#include "integration/PlayerScreenControl.h"
#include "mediainfo/MediaType.h"
#include "playback/PlaybackController.h"

namespace melodeck {

CallPause::CallPause(PlaybackController& controller, ActionScheduler& scheduler,
                     PlayerScreenControl& player, bool hardwareDecoding)
    : controller_(controller),
      scheduler_(scheduler),
      player_(player),
      hardwareDecoding_(hardwareDecoding) {}

bool CallPause::HardwareDecodedAac() {
    // Without hardware decoding the path is not even looked up, and a missing current song counts
    // as no AAC.
    if (!hardwareDecoding_) return false;
    std::u16string path;
    return controller_.GetCurrentPath(&path) && GetMediaType(path) == MEDIA_AAC;
}

void CallPause::OnCallStarted() {
    // A further call while in one (the count changes) keeps what was saved at the
    // first: the player's state now is the one the first call left it in.
    if (inCall_) return;
    // Taken before the stop or pause below, which would otherwise be what OnCallEnded restores.
    savedState_ = static_cast<int>(controller_.GetPlayState());
    if (HardwareDecodedAac()) {
        const double position = controller_.GetPosition();
        savedPosition_ = position > 0 ? static_cast<int>(position) : 0;
        controller_.Stop(true);
    } else if (savedState_ == static_cast<int>(PlayState::Playing)) {
        controller_.Pause();
    }
    inCall_ = true;
    player_.SetInCall(true);
}

void CallPause::OnCallEnded() {
    if (HardwareDecodedAac()) {
        // Set before the play action is posted, so that it is in place when the action runs.
        scheduler_.SetPendingSeek(savedPosition_);
        if (savedState_ != static_cast<int>(PlayState::Playing)) {
            controller_.SetStartPosition(savedPosition_);
        }
        scheduler_.PostAction(kActionPlay, 0);
    } else if (savedState_ == static_cast<int>(PlayState::Playing)) {
        controller_.Play();
    }
    inCall_ = false;
    player_.SetInCall(false);
}

}  // namespace melodeck
