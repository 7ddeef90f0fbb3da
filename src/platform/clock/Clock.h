#pragma once
// The one source of time: a millisecond tick count, sleeps and deadlines.
// SystemClock is the real one, made by the program's entry point and handed to the
// components that wait or read the time; ManualClock lets tests step time so that rules
// of 300 ms, 2 s or 60 s are tested without waiting. Both are thread-safe.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace melodeck {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // Waits until `done` returns true or `ms` have passed on this clock; returns done().
    // `done` is tested again on Notify, and besides every few ms on the real clock and
    // on Advance on the manual one.
    virtual bool WaitFor(uint32_t ms, const std::function<bool()>& done) = 0;
    // Tells WaitFor callers that their condition may have changed.
    virtual void Notify() {}
};

// Elapsed time across tick-count wrap: now - start as unsigned 32-bit.
inline uint32_t Elapsed(uint32_t start, uint32_t now) {
    return now - start;
}

class SystemClock final : public Clock {
  public:
    uint32_t TickCount() override;
    void Sleep(uint32_t ms) override;
    bool WaitFor(uint32_t ms, const std::function<bool()>& done) override;
    void Notify() override;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t generation_ = 0;  // guarded by mutex_; bumped by Notify
};

// Time moves only when Advance is called. Sleep and WaitFor block the calling thread
// until enough manual time has passed (or `done` holds after a Notify).
class ManualClock final : public Clock {
  public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t TickCount() override;
    void Sleep(uint32_t ms) override;
    bool WaitFor(uint32_t ms, const std::function<bool()>& done) override;

    void Advance(uint32_t ms);
    // Wakes WaitFor callers to re-test their condition.
    void Notify() override;
    // Number of threads blocked in Sleep/WaitFor right now (tests wait for a worker to
    // reach its wait before advancing).
    int Waiters();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t now_;             // guarded by mutex_
    uint64_t generation_ = 0;  // guarded by mutex_; bumped by Advance and Notify
    int waiters_ = 0;          // guarded by mutex_
};

}  // namespace melodeck
