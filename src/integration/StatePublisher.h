#pragma once
// Keeps the published now-playing values in step with the playback controller: the
// main window hands it every controller notification (OnControllerEvent) and the
// expiry of the position timer, and it writes "status", "title", "artist", "album",
// "duration" and "position" at the moments other programs rely on:
//   1 song being played   -> title, artist, album of that song
//   7 media opened        -> status 4, title, artist, album, duration
//   8 playing             -> status 4; the prepared play-all timer stops; the
//                            position timer starts
//   9 paused              -> position timer stops; status 5, position
//  10 stopped             -> position timer stops; status as for 16, position
//  12 scan while paused   -> position timer starts
//  16 queue cleared       -> nothing queued (below)
//  18 length learnt       -> duration
// The position timer runs every 300 ms, every 100 ms while a fast seek runs.
//
// Threads: OnControllerEvent on the thread that reports (the controller's event thread
// or the UI thread); the rest on the UI thread. The flags are atomics.
#include <atomic>
#include <cstdint>

#include "integration/InformationValues.h"
#include "playback/PlaybackNotifications.h"

namespace melodeck {

class PlaybackController;
class ActionScheduler;
class LibraryControl;
class PlayerScreenControl;

inline constexpr uint32_t kPositionPeriodMs = 300;
inline constexpr uint32_t kFastSeekPositionPeriodMs = 100;

class StatePublisher {
  public:
    StatePublisher(PlaybackController& controller, ActionScheduler& timers,
                   PlayerScreenControl& player, LibraryControl& library, InformationValues& values);

    void OnControllerEvent(const playback::ControllerReport& report);
    // Timer 4100: moves the player screen's position display and publishes "position".
    void OnPositionTimer();
    // Nothing is queued: status 2 when the library has songs, else 3, and no title,
    // artist or album (those of an earlier song would name what is not there).
    void PublishNothingQueued();
    // "position" as the controller has it now (after a seek while paused, say).
    void PublishPosition();
    // 100 ms during a fast seek, 300 ms otherwise; a running timer is restarted.
    void SetPositionPeriod(uint32_t periodMs);
    bool IsPositionTimerRunning() const { return positionRunning_; }
    // The prepared play-all timer (command 2), which playing stops.
    void StartPlayAllPrepared();
    void StopPlayAllPrepared();
    bool IsPlayAllPreparedRunning() const { return playAllRunning_; }

  private:
    // Nothing plays: status 2 when the library has songs, else 3.
    void WriteIdleStatus();
    void StartPositionTimer();
    void StopPositionTimer();

    PlaybackController& controller_;
    ActionScheduler& timers_;
    PlayerScreenControl& player_;
    LibraryControl& library_;
    InformationValues& values_;
    std::atomic<bool> positionRunning_{false};
    std::atomic<uint32_t> positionPeriod_{kPositionPeriodMs};
    std::atomic<bool> playAllRunning_{false};
};

}  // namespace melodeck
