/*
 * Carries out numbered commands from two entrances: OnCommandChanged for the shared registry value
 * and Run for callers inside the program. Both hold busy_ around Execute, which does the actual
 * dispatch. Command 2 is finished later by a timer that the publisher starts and stops.
 */
#include "integration/ExternalCommands.h"

#include "integration/InformationValues.h"
#include "integration/RemoteControlHost.h"
#include "integration/StatePublisher.h"
#include "playback/PlaybackController.h"

namespace melodeck {

ExternalCommands::ExternalCommands(PlaybackController& controller, RemoteControlHost& host,
                                   InformationValues& values, StatePublisher& publisher)
    : controller_(controller), host_(host), values_(values), publisher_(publisher) {}

void ExternalCommands::OnCommandChanged(uint32_t command) {
    host_.DismissOwnDialogs();
    if (busy_) return;
    busy_ = true;
    const uint32_t argument = values_.ReadCommandValue();
    const uint32_t code = command & 0xFFFF;
    // ConsumeCommand writes the same value and so causes another change. With sequence 3 it writes
    // 0x00030000, whose code is 0, and this test ends the chain there.
    if (code != 0) {
        values_.ConsumeCommand();
        Execute(code, argument);
    }
    busy_ = false;
}

void ExternalCommands::Run(uint32_t code, uint32_t argument) {
    host_.DismissOwnDialogs();
    if (busy_) return;
    busy_ = true;
    Execute(code, argument);
    busy_ = false;
}

void ExternalCommands::Execute(uint32_t code, uint32_t argument) {
    switch (code) {
        case 1:
            controller_.Play();
            break;
        case 2:
            // A repeated command 2 must not start the wait again while it is running.
            if (!publisher_.IsPlayAllPreparedRunning()) publisher_.StartPlayAllPrepared();
            break;
        case 3:
            controller_.Pause();
            break;
        case 4:
            controller_.Stop(false);
            break;
        case 5:
            controller_.NextSong();
            break;
        case 6:
            controller_.SkipNext();
            break;
        case 7:
            controller_.PreviousSong();
            // Published at once, so readers need not wait for the next position update.
            values_.WritePosition(0);
            break;
        case 8:
            controller_.SkipPrevious();
            values_.WritePosition(0);
            break;
        case 9:
            controller_.SetMute(argument != 0);
            break;
        case 10:
            controller_.SetShuffle(argument != 0);
            break;
        case 11:
            controller_.SetRepeat(argument != 0);
            break;
        case 12:
            host_.CloseProgram();
            break;
        case 13:
            // Checked while still unsigned, since 0xFFFFFFFF would turn into -1 in the cast. The
            // player is refreshed even when the volume is refused.
            if (argument <= 100) controller_.SetVolume(static_cast<int>(argument));
            host_.RefreshPlayer();
            break;
        case 14:
            host_.OpenMusicPortal();
            break;
        case 15:
        case 16:
            if (host_.IsActive()) host_.SetPanelsActive(code == 15);
            break;
        default:
            break;
    }
}

// With songs present the wait ends by playing them. An empty library that is still busy keeps the
// timer going for another look, and an empty idle one ends the wait without playing.
void ExternalCommands::OnPlayAllPreparedTimer() {
    if (host_.HasAnySongs()) {
        host_.PlayAll(1);
        host_.ReenterBrowser();
        publisher_.StopPlayAllPrepared();
    } else if (!host_.IsLibraryBusy()) {
        publisher_.StopPlayAllPrepared();
    }
}

}  // namespace melodeck
