/*
 * Turns registered window messages into calls on the playback controller and the main window.
 * OnMessage matches an id stored by RegisterAll and passes its index to Handle, which acts at once
 * or starts a job that a repeating timer carries on. A fast seek lasts as long as further messages
 * renew it; a request to play everything is retried until playback starts or an idle library turns
 * out to have no content. A flag for each job keeps repeated messages from starting it twice.
 */
#include "integration/RemoteMessages.h"

#include "integration/RemoteControlHost.h"
#include "integration/StatePublisher.h"
#include "playback/PlaybackController.h"

namespace melodeck {

namespace {

constexpr uint32_t kHoldPeriodMs = 300;
constexpr uint32_t kPlayAllPeriodMs = 500;
constexpr int kVolumeStep = 5;

}  // namespace

RemoteMessages::RemoteMessages(PlaybackController& controller, RemoteControlHost& host,
                               StatePublisher& publisher)
    : controller_(controller), host_(host), publisher_(publisher) {}

void RemoteMessages::RegisterAll(const Register& registerMessage) {
    // ids_ and kRemoteMessageNames must keep the order of the RemoteMessage enum, because
    // OnMessage casts the matching index to it.
    for (size_t i = 0; i < ids_.size(); ++i) ids_[i] = registerMessage(kRemoteMessageNames[i]);
}

bool RemoteMessages::OnMessage(uint32_t message) {
    // An id is 0 before RegisterAll, or when registering failed, and must not match.
    if (message == 0) return false;
    for (size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == message) {
            Handle(static_cast<RemoteMessage>(i));
            return true;
        }
    }
    return false;
}

void RemoteMessages::Handle(RemoteMessage which) {
    switch (which) {
        case RemoteMessage::FastForward:
            FastSeek(true);
            return;
        case RemoteMessage::FastBackward:
            FastSeek(false);
            return;
        default:
            break;
    }
    host_.DismissOwnDialogs();
    switch (which) {
        case RemoteMessage::Forward:
            controller_.NextSong();
            break;
        case RemoteMessage::Backward:
            controller_.PreviousSong();
            break;
        case RemoteMessage::PlayPause:
            // Asked waiting: a busy controller must not make the queue look empty, which
            // would replace it with every song.
            if (controller_.HasPlayableSongs(true)) {
                host_.PlayerPlayPause();
            } else if (!playAllRunning_) {
                playAllRunning_ = true;
                host_.SetTimer(kTimerPlayAllNow, kPlayAllPeriodMs);
            }
            break;
        case RemoteMessage::VolumeUp:
        case RemoteMessage::VolumeDown: {
            const int step = which == RemoteMessage::VolumeUp ? kVolumeStep : -kVolumeStep;
            const int volume = controller_.GetVolume() + step;
            // A step past either end is dropped, not clamped: at 97, up would give 102, so 97
            // stays; 95 reaches 100.
            if (volume >= 0 && volume <= 100) controller_.SetVolume(volume);
            host_.RefreshPlayer();
            break;
        }
        default:
            break;
    }
}

void RemoteMessages::FastSeek(bool forward) {
    renewed_ = true;
    // While a scan runs, a message in either direction only renews it; the scan keeps the
    // direction it started with.
    if (holdRunning_) return;
    if (forward) {
        host_.PlayerStartFastForward();
    } else {
        host_.PlayerStartRewind();
    }
    publisher_.SetPositionPeriod(kFastSeekPositionPeriodMs);
    holdRunning_ = true;
    host_.SetTimer(kTimerFastSeekHold, kHoldPeriodMs);
}

void RemoteMessages::OnFastSeekHoldTimer() {
    if (!holdRunning_) return;
    // The scan ends at the first tick with no message since the tick before: after a single
    // message at 0 ms, the tick at 300 clears the flag and the one at 600 ends the scan.
    if (renewed_) {
        renewed_ = false;
        return;
    }
    host_.PlayerEndScan();
    publisher_.SetPositionPeriod(kPositionPeriodMs);
    holdRunning_ = false;
    host_.KillTimer(kTimerFastSeekHold);
}

void RemoteMessages::OnPlayAllNowTimer() {
    if (!playAllRunning_) return;
    // Started on an earlier tick: a pause since is the user's, and the songs are not
    // started over.
    if (playAllStarted_ && controller_.GetPlayState() != PlayState::Stopped) {
        StopPlayAllNow();
        return;
    }
    // Without songs the timer just keeps running; if playback is still stopped at the next tick,
    // everything is played again.
    if (host_.HasAnySongs()) {
        host_.PlayAll(1);
        host_.ReenterBrowser();
        playAllStarted_ = true;
    }
    if (controller_.GetPlayState() == PlayState::Playing) {
        StopPlayAllNow();
    } else if (!host_.IsLibraryBusy() && !host_.HasContentAtCurrentLevel()) {
        StopPlayAllNow();
        host_.PostAction(kActionLibraryState, 0);
    }
}

void RemoteMessages::StopPlayAllNow() {
    playAllRunning_ = false;
    playAllStarted_ = false;
    host_.KillTimer(kTimerPlayAllNow);
}

}  // namespace melodeck
