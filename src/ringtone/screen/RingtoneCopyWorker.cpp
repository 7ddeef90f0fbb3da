/*
 * Run stores the job and starts the thread; Step does the whole copy in one call and ends by
 * posting one message to the screen.
 */
#include "ringtone/screen/RingtoneCopyWorker.h"

#include "platform/window/Messages.h"
#include "platform/window/ProgressPopup.h"

namespace melodeck {

bool RingtoneCopyWorker::Run(const RingtoneCopyJob& job, ProgressPopup* popup) {
    // Set before Start, because the worker reads both without a lock.
    job_ = job;
    popup_ = popup;
    SetPriority(kPriority);
    return Start();
}

uint32_t RingtoneCopyWorker::Step() {
    auto progress = [this](uint64_t done, uint64_t total) {
        if (popup_) popup_->SetProgress(done, total);
        // A cancel or a stop request makes the copy fail, so both take the failure branch below.
        return !(popup_ && popup_->IsCancelled()) && !IsStopRequested();
    };
    const bool ok = CopyToRingtones(store_, job_.source, job_.newName, progress, job_.move,
                                    job_.storeOnly, &target_);
    if (ok) {
        sink_.PostMessage(screen_, WM_COMMAND, RINGTONE_CMD_DONE, 0);
    } else {
        if (popup_) popup_->SetFinished(true);
        sink_.PostMessage(screen_, RINGTONE_MSG_RESULT, RINGTONE_RESULT_FAILED, 0);
    }
    return 0;
}

}  // namespace melodeck
