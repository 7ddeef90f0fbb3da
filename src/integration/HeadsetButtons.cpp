/*
 * Maps a headset operation id to one player action, after closing dialogs that could be in the
 * way.
 */
#include "integration/HeadsetButtons.h"

#include "integration/AvrcpReader.h"
#include "integration/RemoteControlHost.h"
#include "playback/PlaybackController.h"

namespace melodeck {

HeadsetButtons::HeadsetButtons(PlaybackController& controller, RemoteControlHost& host)
    : controller_(controller), host_(host) {}

void HeadsetButtons::OnOperation(uint32_t operation) {
    host_.DismissOwnDialogs();
    switch (operation) {
        case kAvrcpPlay:
        // Both ids share the toggle, so a headset that sends PLAY on every press can still pause.
        case kAvrcpPause:
            host_.PlayerPlayPause();
            break;
        case kAvrcpStopButton:
            // Pausing keeps the current position for a later PLAY.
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
