/*
 * Maps each headset operation id to one player action, after the dialogs are dismissed.
 */
#include "integration/HeadsetButtons.h"

#include "integration/AvrcpReader.h"
#include "integration/PlayerScreenControl.h"
#include "integration/WindowControl.h"
#include "playback/PlaybackController.h"

namespace melodeck {

HeadsetButtons::HeadsetButtons(PlaybackController& controller, WindowControl& window,
                               PlayerScreenControl& player)
    : controller_(controller), window_(window), player_(player) {}

void HeadsetButtons::OnOperation(uint32_t operation) {
    window_.DismissOwnDialogs();
    switch (operation) {
        // Both ids toggle, so a headset whose idea of the play state differs from the player's
        // still gets a change from either button.
        case kAvrcpPlay:
        case kAvrcpPause:
            player_.PlayerPlayPause();
            break;
        case kAvrcpStopButton:
            // Pausing leaves the song where it is, so a later PLAY can go on from there.
            controller_.Pause();
            break;
        case kAvrcpForward:
            controller_.NextSong();
            break;
        case kAvrcpBackward:
            controller_.PreviousSong();
            break;
        default:
            break;
    }
}

}  // namespace melodeck
