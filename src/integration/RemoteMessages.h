#pragma once
// The seven registered window messages other programs send to the window of class
// "MELODECK" (the ids come from RegisterWindowMessage, so every process of the user
// agrees on them; wParam and lParam are not used):
//   "Forward"        next track when one exists
//   "Backward"       past 3 seconds restart the track, else the previous one
//   "Play Pause"     toggle play and pause when the queue has a playable song; else
//                    play everything as soon as the library is ready (timer 4102,
//                    which ends once the songs play, or play and were paused)
//   "Vol Up"/"Vol Down"  volume +-5, nothing when that leaves 0..100
//   "Fast Forward"/"Fast Backward"  start a fast seek, or keep one running: the seek
//                    ends about 300 ms after the last of these messages (timer 4103),
//                    so the sender repeats it while its key is held.
// Every message but the fast seeks first dismisses the program's dialogs.
//
// Threads: the UI thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace melodeck {

class PlaybackController;
class RemoteControlHost;
class StatePublisher;

enum class RemoteMessage : int {
    Forward = 0,
    Backward,
    PlayPause,
    VolumeUp,
    VolumeDown,
    FastForward,
    FastBackward,
};
inline constexpr std::array<std::u16string_view, 7> kRemoteMessageNames = {
    u"Forward",  u"Backward",     u"Play Pause",   u"Vol Up",
    u"Vol Down", u"Fast Forward", u"Fast Backward"};

class RemoteMessages {
  public:
    using Register = std::function<uint32_t(std::u16string_view name)>;

    RemoteMessages(PlaybackController& controller, RemoteControlHost& host,
                   StatePublisher& publisher);

    // Registers the seven names (at start-up) and keeps their ids.
    void RegisterAll(const Register& registerMessage);
    // True when `message` is one of the seven; it is then handled.
    bool OnMessage(uint32_t message);
    void Handle(RemoteMessage which);

    // Timer 4102 (play everything now) and 4103 (fast-seek hold).
    void OnPlayAllNowTimer();
    void OnFastSeekHoldTimer();
    bool IsFastSeekHeld() const { return holdRunning_; }

  private:
    void FastSeek(bool forward);
    void StopPlayAllNow();

    PlaybackController& controller_;
    RemoteControlHost& host_;
    StatePublisher& publisher_;
    std::array<uint32_t, 7> ids_{};
    bool renewed_ = false;
    bool holdRunning_ = false;
    bool playAllRunning_ = false;
    bool playAllStarted_ = false;  // the running timer has played all songs once
};

}  // namespace melodeck
