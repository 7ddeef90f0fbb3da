#pragma once
// What a headset button does (the operation ids the AvrcpReader reports): PLAY and
// PAUSE toggle through the player controls, STOP pauses (it does not stop), FORWARD
// goes to the next track when one exists, BACKWARD restarts the track past 3 seconds
// or goes to the previous one. Every id, known or not, first dismisses the program's
// dialogs. The buttons work during a call too (only the screen's own keys are blocked).
//
// Threads: the UI thread (the main window posts the reader's reports to itself).
#include <cstdint>

namespace melodeck {

class PlaybackController;
class PlayerScreenControl;
class WindowControl;

class HeadsetButtons {
  public:
    HeadsetButtons(PlaybackController& controller, WindowControl& window,
                   PlayerScreenControl& player);
    void OnOperation(uint32_t operation);

  private:
    PlaybackController& controller_;
    WindowControl& window_;
    PlayerScreenControl& player_;
};

}  // namespace melodeck
