#pragma once
// The player around phone calls. At a call start the play state is saved and playing
// music pauses; a plain AAC song decoded by the hardware decoder is stopped instead
// (keeping its position) so that the decoder is free for the call. At the end of the
// calls music that was playing plays again; the AAC song is always restarted at its
// saved position (muted, seeked and paused again when it was not playing). While in a
// call the player screen's transport keys do nothing and Bluetooth changes are ignored.
// A second start during a call (the call count changed) keeps what the first saved.
//
// Threads: the UI thread (the main window posts the watcher's reports to itself).
#include <cstdint>

namespace melodeck {

class PlaybackController;
class ActionScheduler;
class PlayerScreenControl;

class CallPause {
  public:
    // `hardwareDecoding`: the settings' AAC source filter or GPU filters flag.
    CallPause(PlaybackController& controller, ActionScheduler& scheduler,
              PlayerScreenControl& player, bool hardwareDecoding);

    void OnCallStarted();
    void OnCallEnded();
    bool InCall() const { return inCall_; }
    // A seek by the user forgets the saved call position.
    void ForgetSavedPosition() { savedPosition_ = -1; }
    int SavedPosition() const { return savedPosition_; }

  private:
    bool HardwareDecodedAac();

    PlaybackController& controller_;
    ActionScheduler& scheduler_;
    PlayerScreenControl& player_;
    bool hardwareDecoding_;
    bool inCall_ = false;
    int savedState_ = 0;
    int savedPosition_ = -1;
};

}  // namespace melodeck
