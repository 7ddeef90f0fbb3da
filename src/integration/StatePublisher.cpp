/*
 * Controller reports are turned into writes to the published values, and start or stop the timer
 * that refreshes the position between reports. OnControllerEvent picks the writes by report code;
 * while the position timer runs, OnPositionTimer feeds both the screen and the published position.
 * The two running flags are shared by the reporting thread and the UI thread, and are changed
 * together with their timers.
 */
#include "integration/StatePublisher.h"

#include <string>

#include "integration/ActionScheduler.h"
#include "integration/LibraryControl.h"
#include "integration/PlayerScreenControl.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"

namespace melodeck {

StatePublisher::StatePublisher(PlaybackController& controller, ActionScheduler& timers,
                               PlayerScreenControl& player, LibraryControl& library,
                               InformationValues& values)
    : controller_(controller),
      timers_(timers),
      player_(player),
      library_(library),
      values_(values) {}

void StatePublisher::OnControllerEvent(const playback::ControllerReport& report) {
    using namespace playback;
    switch (report.code) {
        case kSongChanged: {
            SongInfo song;
            // When there is no path or the lookup fails, a cleared song is written, so the values
            // of the song before do not stay published.
            if (!report.path || !controller_.GetSongInfo(*report.path, &song)) song.Clear();
            values_.WriteSong(song);
            break;
        }
        case kMediaOpened: {
            SongInfo song;
            if (!controller_.GetCurrentSongInfo(&song)) song.Clear();
            values_.WriteStatus(kStatusPlaying);
            values_.WriteSong(song);
            values_.WriteDuration(controller_.MediaLength());
            break;
        }
        case kPlaying:
            StopPlayAllPrepared();
            values_.WriteStatus(kStatusPlaying);
            StartPositionTimer();
            break;
        case kPaused:
            StopPositionTimer();
            values_.WriteStatus(kStatusPaused);
            // The last timer tick may be almost a whole period old, so the exact position is
            // written once more after the timer stops.
            values_.WritePosition(controller_.GetPosition());
            break;
        case kStopped:
            // Readers take "nothing queued" for stopped; the position is where the next
            // play starts (the start, unless the stop kept it).
            StopPositionTimer();
            WriteIdleStatus();
            values_.WritePosition(controller_.GetPosition());
            break;
        case kScanWhilePaused:
            // Pausing stopped the timer, but a scan moves the position. The status is not written
            // here and stays as it was.
            StartPositionTimer();
            break;
        case kQueueCleared:
            PublishNothingQueued();
            break;
        case kDurationChanged:
            values_.WriteDuration(controller_.MediaLength());
            break;
        default:
            break;
    }
}

void StatePublisher::WriteIdleStatus() {
    values_.WriteStatus(library_.HasAnySongs() ? kStatusNothingQueued : kStatusNoSongs);
}

void StatePublisher::OnPositionTimer() {
    const double seconds = controller_.GetPosition();
    // The screen gets whole seconds, cut off and not below 0 (12.9 shows as 12), while the
    // published value keeps its fraction.
    player_.ShowPosition(seconds > 0 ? static_cast<int>(seconds) : 0);
    values_.WritePosition(seconds);
}

void StatePublisher::PublishNothingQueued() {
    WriteIdleStatus();
    values_.WriteSong(SongInfo{});
}

void StatePublisher::PublishPosition() {
    values_.WritePosition(controller_.GetPosition());
}

void StatePublisher::SetPositionPeriod(uint32_t periodMs) {
    // Kept even when the timer is stopped, since the next StartPositionTimer uses it.
    positionPeriod_ = periodMs;
    if (positionRunning_) timers_.SetTimer(kTimerPosition, periodMs);
}

void StatePublisher::StartPositionTimer() {
    positionRunning_ = true;
    timers_.SetTimer(kTimerPosition, positionPeriod_);
}

void StatePublisher::StopPositionTimer() {
    positionRunning_ = false;
    timers_.KillTimer(kTimerPosition);
}

void StatePublisher::StartPlayAllPrepared() {
    playAllRunning_ = true;
    timers_.SetTimer(kTimerPlayAllPrepared, 500);
}

void StatePublisher::StopPlayAllPrepared() {
    // The exchange reads and clears the flag in one step, so of two threads stopping at once only
    // one kills the timer.
    if (playAllRunning_.exchange(false)) timers_.KillTimer(kTimerPlayAllPrepared);
}

}  // namespace melodeck
