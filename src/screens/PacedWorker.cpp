/*
 * Runs the tick on a worker thread and waits out the period on the clock, with held_ and the stop
 * request checked before the tick and during the wait.
 */
#include "screens/PacedWorker.h"

#include "platform/clock/Clock.h"

namespace melodeck {

PacedWorker::PacedWorker(Clock& clock, uint32_t periodMs, std::function<void()> tick)
    : WorkerThread(clock), clock_(clock), periodMs_(periodMs), tick_(std::move(tick)) {}

PacedWorker::~PacedWorker() {
    Halt(2000);
}

void PacedWorker::Run() {
    held_ = false;
    if (!started_) {
        started_ = Start();
    } else {
        Resume();
    }
}

void PacedWorker::Hold() {
    if (!started_) return;
    // Set before Notify, so that the woken wait finds its condition true; the other way round it
    // could sleep on.
    held_ = true;
    RequestPause();
    clock_.Notify();
}

void PacedWorker::Halt(uint32_t timeoutMs) {
    if (!started_) return;
    held_ = true;
    RequestStop();
    clock_.Notify();
    StopThread(timeoutMs);
    started_ = false;
}

// One tick, then the period's wait (cut short by Hold or Halt).
uint32_t PacedWorker::Step() {
    auto interrupted = [this] { return held_.load() || IsStopRequested(); };
    if (!interrupted() && tick_) tick_();
    clock_.WaitFor(periodMs_, interrupted);
    return 1;
}

}  // namespace melodeck
