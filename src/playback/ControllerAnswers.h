#pragma once
// What the playback controller's listener owes it. Several notifications ask for work on
// the main thread (carry out the newest song request, start a song, pause a silently
// started one and give its volume back, go on after a song ended, apply a volume
// request); a few leave a value for that work (the volume to restore, the volume pair).
// Note() takes a notification on the thread that made it, keeps those values and says
// which chore is owed; Run() does the chore on the main thread. The main window, the
// player tool and the test stand-in each decide how the chore reaches their main thread
// (an internal action, a timer, a work queue).
//
// Threads: Note on any thread (the control's event thread or the main thread); Run on
// the main thread. mutex_ guards the kept values.
#include <cstdint>
#include <mutex>

#include "playback/PlaybackNotifications.h"

namespace melodeck {

class PlaybackController;

namespace playback {

enum class Chore {
    None,
    ProcessPending,    // ProcessPendingRequest until it returns 0 (one step per Run)
    PlayIndex,         // PlayIndex(index, no reshuffle)
    PauseSilentStart,  // Pause, then give back the volume notification 14 kept (or a newer)
    GoOn,              // Next without wrap
    ApplyVolume,       // the adapter's volume operation with the kept pair
};

struct ChoreRequest {
    Chore chore = Chore::None;
    int index = 0;  // PlayIndex
    // PlayIndex, PauseSilentStart, GoOn: the serial of the queue that asked for it; a chore
    // of a queue replaced since is dropped. 0: whatever queue is current.
    uint32_t queue = 0;
};

class ControllerAnswers {
  public:
    explicit ControllerAnswers(PlaybackController& controller) : controller_(controller) {}

    ChoreRequest Note(const ControllerReport& report);
    // ProcessPending: true while requests remain (run again later). PauseSilentStart:
    // true when a volume was restored (the player screen shows it; a stale one gives the
    // volume back without pausing). Others: true.
    bool Run(const ChoreRequest& request);

  private:
    PlaybackController& controller_;
    std::mutex mutex_;
    int pendingVolume_ = -1;  // guarded by mutex_
    int volumeFlag_ = 0;      // guarded by mutex_
    int volumeValue_ = 0;     // guarded by mutex_
};

}  // namespace playback
}  // namespace melodeck
