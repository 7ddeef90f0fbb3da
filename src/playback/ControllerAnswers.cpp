/*
 * Splits each controller report into values kept at once and a chore done later. Note turns the
 * report code into a ChoreRequest and stores volume values under mutex_; the caller carries the
 * request to Run, which compares queue serials and then calls the controller or its adapter. The
 * two share only the kept volumes, so Run may find values newer than its own request.
 */
#include "playback/ControllerAnswers.h"

#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"

namespace melodeck::playback {

ChoreRequest ControllerAnswers::Note(const ControllerReport& report) {
    switch (report.code) {
        case kChangeRequested:
            return {Chore::ProcessPending};
        case kStartIndex:
            return {Chore::PlayIndex, report.value, report.queue};
        case kSilentStartPlays:
            return {Chore::PauseSilentStart, 0, report.queue};
        case kSongEndedGoOn:
            return {Chore::GoOn, 0, report.queue};
        case kVolumeToRestore: {
            std::lock_guard lock(mutex_);
            pendingVolume_ = report.value;
            return {};
        }
        case kVolumeRequest: {
            // A later request overwrites the pair: after volumes 30 and 70, two waiting
            // ApplyVolume chores both apply 70.
            std::lock_guard lock(mutex_);
            volumeFlag_ = report.value;
            volumeValue_ = report.volume;
            return {Chore::ApplyVolume};
        }
        default:
            return {};
    }
}

bool ControllerAnswers::Run(const ChoreRequest& request) {
    // The old queue's call-backs may still wait when a new list is chosen: they would
    // start, pause or skip its song.
    const bool stale = request.queue != 0 && request.queue != controller_.QueueSerial();
    switch (request.chore) {
        case Chore::None:
            return true;
        case Chore::ProcessPending:
            return controller_.ProcessPendingRequest() != 0;
        case Chore::PlayIndex:
            if (!stale) controller_.PlayIndex(request.index, false);
            return true;
        case Chore::PauseSilentStart: {
            if (!stale) controller_.Pause();
            int volume = -1;
            {
                // Resetting to -1 lets one kept volume be given back only once. The lock ends
                // before SetVolume because mutex_ is not recursive: a notification reaching Note
                // from inside that call would deadlock.
                std::lock_guard lock(mutex_);
                volume = pendingVolume_;
                pendingVolume_ = -1;
            }
            // The kept number only signals that a restore is owed; the volume set comes from
            // GetVolume.
            if (volume == -1) return false;
            // The kept volume, unless one was set since (which the output already has).
            controller_.SetVolume(controller_.GetVolume());
            return true;
        }
        case Chore::GoOn:
            if (!stale) controller_.Next(false);
            return true;
        case Chore::ApplyVolume: {
            int flag = 0;
            int volume = 0;
            {
                std::lock_guard lock(mutex_);
                flag = volumeFlag_;
                volume = volumeValue_;
            }
            if (controller_.Adapter()) controller_.Adapter()->ApplyVolume(flag, volume);
            return true;
        }
    }
    return true;
}

}  // namespace melodeck::playback
