#pragma once
// A worker thread that does one small piece of drawing at once and then every period (the equaliser
// area of the player, the marquee of the browser's selected row) and that its screen holds while it
// is hidden or the program is in the background. The wait runs on the given clock and ends early
// when the worker is held or stopped, so holding and stopping never wait for a whole period.
//
// Threads: Run, Hold, Halt and destruction on the owner's thread (the UI thread); the
// tick runs on the worker. held_ is atomic.
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/WorkerThread.h"

namespace melodeck {

class Clock;

class PacedWorker final : public WorkerThread {
  public:
    PacedWorker(Clock& clock, uint32_t periodMs, std::function<void()> tick);
    ~PacedWorker() override;
    PacedWorker(const PacedWorker&) = delete;
    PacedWorker& operator=(const PacedWorker&) = delete;

    // Starts the thread the first time, resumes it afterwards.
    void Run();
    // Pauses it after its current wait or tick.
    void Hold();
    // Stops it, waiting up to timeoutMs.
    void Halt(uint32_t timeoutMs);
    bool IsRunning() const { return started_ && !held_.load(); }

  private:
    uint32_t Step() override;

    Clock& clock_;
    const uint32_t periodMs_;
    std::function<void()> tick_;
    std::atomic<bool> held_{false};
    bool started_ = false;
};

}  // namespace melodeck
