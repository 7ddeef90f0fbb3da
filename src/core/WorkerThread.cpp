/*
 * Runs Step in a loop on its own thread, steered by flags in a shared Control block. Start resets
 * the flags and launches Body, which looks at pause and then at stop between two Steps. Wait and
 * StopThread read the exit code from the same block. Whichever of Body and StopThread first
 * replaces kStillActive calls the exit observer, so it hears one code per run.
 */
#include "core/WorkerThread.h"

#include <cstdio>

#include "platform/clock/Clock.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/thread/ThreadPriority.h"

namespace melodeck {

WorkerThread::WorkerThread(Clock& clock) : clock_(clock), control_(std::make_shared<Control>()) {}

WorkerThread::~WorkerThread() {
    StopThread();
}

bool WorkerThread::Finished() const {
    std::lock_guard lock(control_->mutex);
    return control_->finished;
}

bool WorkerThread::Start() {
    if (thread_.joinable()) {
        if (!Finished()) return false;
        // A finished thread must still be joined before thread_ can take a new one. The join also
        // waits for an exit observer running on the old thread, so the observer must not call
        // Start itself.
        thread_.join();
    }
    {
        std::lock_guard lock(control_->mutex);
        control_->stop = false;
        control_->pause = false;
        control_->suspended = false;
        control_->finished = false;
        control_->exitCode = kStillActive;
    }
    thread_ = std::thread(&WorkerThread::Body, this, control_);
    return true;
}

void WorkerThread::Body(std::shared_ptr<Control> control) {
    {
        std::lock_guard lock(control->mutex);
        control->threadId = CurrentThreadId();
        if (control->hasPriority) SetThreadPriority(control->threadId, control->priority);
    }
    uint32_t exitCode = kExitDone;
    // The first Step runs before any request is looked at, so a stop right after Start still lets
    // one Step run. A Step that returns 0 gives code 1 even when a stop is pending.
    uint32_t result = Step();
    while (result != 0) {
        std::unique_lock lock(control->mutex);
        if (control->pause) {
            // Counting resumes keeps a wake-up from being lost: with seen = 4, Resume makes the
            // count 5 and ends this wait even if RequestPause sets pause again at once.
            const uint64_t seen = control->resumes;
            control->suspended = true;
            control->changed.notify_all();
            control->changed.wait(lock, [&] { return control->resumes != seen; });
            control->suspended = false;
        }
        if (control->stop) {
            exitCode = kExitStopped;
            break;
        }
        lock.unlock();
        result = Step();
    }
    std::function<void(uint32_t)> observer;
    {
        std::lock_guard lock(control->mutex);
        // A thread given up by the destructor keeps the exit code 3 it was given.
        if (control->exitCode == kStillActive) {
            control->exitCode = exitCode;
            observer = control->observer;
        }
        control->finished = true;
    }
    control->changed.notify_all();
    clock_.Notify();
    if (observer) observer(exitCode);
}

bool WorkerThread::RequestPause() {
    std::lock_guard lock(control_->mutex);
    // Body checks pause before stop, so a pause accepted after the stop's own Resume could suspend
    // the thread with nothing to wake it.
    if (control_->stop) return false;
    control_->pause = true;
    return true;
}

bool WorkerThread::Resume() {
    if (!thread_.joinable()) return false;
    {
        std::lock_guard lock(control_->mutex);
        control_->pause = false;
        ++control_->resumes;
    }
    control_->changed.notify_all();
    return true;
}

bool WorkerThread::RequestStop() {
    {
        std::lock_guard lock(control_->mutex);
        control_->stop = true;
    }
    Resume();
    return true;
}

bool WorkerThread::IsStopRequested() const {
    std::lock_guard lock(control_->mutex);
    return control_->stop;
}

uint32_t WorkerThread::Wait(uint32_t timeoutMs) {
    // After a join the last exit code stays readable; before the first Start this gives 0.
    if (!thread_.joinable()) {
        std::lock_guard lock(control_->mutex);
        return control_->finished ? control_->exitCode : 0;
    }
    clock_.WaitFor(timeoutMs, [this] { return Finished(); });
    std::lock_guard lock(control_->mutex);
    return control_->exitCode;
}

bool WorkerThread::SetPriority(int priority) {
    std::lock_guard lock(control_->mutex);
    control_->hasPriority = true;
    control_->priority = priority;
    if (!thread_.joinable() || control_->finished || control_->threadId == 0) return false;
    return SetThreadPriority(control_->threadId, priority);
}

void WorkerThread::SetExitObserver(std::function<void(uint32_t)> observer) {
    std::lock_guard lock(control_->mutex);
    control_->observer = std::move(observer);
}

void WorkerThread::StopThread(uint32_t timeoutMs) {
    if (!thread_.joinable()) return;
    RequestStop();
    if (Wait(timeoutMs) == kStillActive) {
        std::function<void(uint32_t)> observer;
        {
            std::lock_guard lock(control_->mutex);
            // The thread may have ended since Wait returned; then its own code stands and observer
            // stays empty.
            if (!control_->finished) {
                control_->exitCode = kExitTerminated;
                observer = control_->observer;
            }
        }
        diag::Report(
            "WorkerThread::StopThread: worker did not stop within %u ms; given up "
            "(exit code 3), waiting for its last step",
            timeoutMs);
        if (observer) observer(kExitTerminated);
    }
    thread_.join();
}

}  // namespace melodeck
