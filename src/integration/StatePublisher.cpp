#include "integration/StatePublisher.h"

#include <string>

#include "integration/RemoteControlHost.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"

namespace melodeck {

StatePublisher::StatePublisher(PlaybackController& controller, RemoteControlHost& host,
                               InformationValues& values)
    : controller_(controller), host_(host), values_(values) {}

void StatePublisher::OnControllerEvent(uint32_t code, uintptr_t, const void* data) {
    using namespace playback;
    switch (code) {
        case kSongChanged: {
            SongInfo song;
            const auto* path = static_cast<const std::u16string*>(data);
            if (!path || !controller_.GetSongInfo(*path, &song)) song.Clear();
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
    values_.WriteStatus(host_.HasAnySongs() ? kStatusNothingQueued : kStatusNoSongs);
}

void StatePublisher::OnPositionTimer() {
    const double seconds = controller_.GetPosition();
    host_.ShowPosition(seconds > 0 ? static_cast<int>(seconds) : 0);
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
    positionPeriod_ = periodMs;
    if (positionRunning_) host_.SetTimer(kTimerPosition, periodMs);
}

void StatePublisher::StartPositionTimer() {
    positionRunning_ = true;
    host_.SetTimer(kTimerPosition, positionPeriod_);
}

void StatePublisher::StopPositionTimer() {
    positionRunning_ = false;
    host_.KillTimer(kTimerPosition);
}

void StatePublisher::StartPlayAllPrepared() {
    playAllRunning_ = true;
    host_.SetTimer(kTimerPlayAllPrepared, 500);
}

void StatePublisher::StopPlayAllPrepared() {
    if (playAllRunning_.exchange(false)) host_.KillTimer(kTimerPlayAllPrepared);
}

}  // namespace melodeck
