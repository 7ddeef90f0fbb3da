#pragma once
// Sound follows the headset: when a stereo (A2DP) headset connects or disconnects
// while Bluetooth is on, playback is stopped and restarted about 2 seconds later on
// the new route at the same position; a song that was paused or stopped ends paused
// there. The state is the DWORD "Bluetooth" of HKEY_LOCAL_MACHINE
// "System\State\Hardware" (bit 0x1 radio on, bit 0x4 stereo headset connected); the
// main window has the registry post message 0x403 with the new value.
//   OnStateChanged (0x403): ignored during a call (not even remembered); with the radio
//   off before, or bit 0x4 unchanged, the value is only accepted; otherwise the
//   position and play state are saved, the controller stops (keeping the position
//   when a headset just connected) and action 4123 is posted.
//   OnResume (action 4123): pending seek := saved position, a silent start there when
//   the song was not playing, then action 4121 (play after the resume delay).
//   OnPlayAfter (action 4121): starts timer 4105 with the given time (the window keeps
//   painting and taking commands meanwhile); OnPlayAfterTimer (its expiry): Play.
//
// Threads: the UI thread.
#include <cstdint>

namespace melodeck {

class PlaybackController;
class ActionScheduler;

inline constexpr uint32_t kBluetoothRadioOn = 0x1;
inline constexpr uint32_t kBluetoothStereoHeadset = 0x4;
inline constexpr char16_t kHardwareStateKey[] = u"System\\State\\Hardware";
inline constexpr char16_t kBluetoothValue[] = u"Bluetooth";

class BluetoothRoute {
  public:
    BluetoothRoute(PlaybackController& controller, ActionScheduler& scheduler);

    // The value read at start-up (0 when absent).
    void SetInitialState(uint32_t state) { accepted_ = state; }
    uint32_t AcceptedState() const { return accepted_; }
    void SetResumeDelay(int ms) { resumeDelayMs_ = ms; }

    void OnStateChanged(uint32_t state, bool inCall);
    void OnResume();
    void OnPlayAfter(int delayMs);
    void OnPlayAfterTimer();

  private:
    PlaybackController& controller_;
    ActionScheduler& scheduler_;
    uint32_t accepted_ = 0;
    int savedPosition_ = 0;
    int savedState_ = 0;
    int resumeDelayMs_ = 2000;
};

}  // namespace melodeck
