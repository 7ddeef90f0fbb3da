/*
 * Passes reports to one handler in order, either through a locked queue and a wake call or
 * directly after emptying that queue. A queued report owns a copy of its path, and hasPath keeps a
 * null path distinct from an empty one.
 */
#include "shell/ControllerReportQueue.h"

#include <utility>

#include "playback/PlaybackNotifications.h"

namespace melodeck {

ControllerReportQueue::ControllerReportQueue(std::function<void()> wake, Handler handle)
    : wake_(std::move(wake)), handle_(std::move(handle)) {}

void ControllerReportQueue::Report(uint32_t code, const std::u16string* path,
                                   const playback::ChoreRequest& chore, bool onUiThread) {
    if (!onUiThread || code == playback::kSwitchesChanged) {
        {
            std::lock_guard lock(reportsMutex_);
            reports_.push_back({code, path ? *path : std::u16string(), path != nullptr, chore});
        }
        wake_();
        return;
    }
    Drain();
    handle_(code, path, chore);
}

void ControllerReportQueue::Drain() {
    for (;;) {
        ControllerReport report;
        {
            // The lock covers one removal only, so the handler may call Report without a deadlock,
            // and reports added meanwhile are taken in a later round.
            std::lock_guard lock(reportsMutex_);
            if (reports_.empty()) return;
            report = std::move(reports_.front());
            reports_.pop_front();
        }
        handle_(report.code, report.hasPath ? &report.path : nullptr, report.chore);
    }
}

}  // namespace melodeck
