/*
 * Real and hand-stepped time behind one interface. In both clocks WaitFor notes a generation
 * number, tests the condition with the mutex released, and sleeps only while that number is
 * unchanged, so a Notify during the test is not lost.
 */
#include "platform/clock/Clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace melodeck {

uint32_t SystemClock::TickCount() {
    using namespace std::chrono;
    // The cut to 32 bits makes the count wrap about every 49.7 days; Elapsed allows for that.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SystemClock::WaitFor(uint32_t ms, const std::function<bool()>& done) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(ms);
    for (;;) {
        uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            // Must be read before `done` is tested: read afterwards, a Notify in between would go
            // unnoticed until the next poll.
            seen = generation_;
        }
        // Tested without the lock: `done` may take locks of its own.
        if (done()) return true;
        const auto now = steady_clock::now();
        if (now >= deadline) return done();
        // A condition whose owner never calls Notify is still seen within a poll.
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, std::min(deadline, now + milliseconds(2)),
                            [&] { return generation_ != seen; });
    }
}

void SystemClock::Notify() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
    }
    changed_.notify_all();
}

uint32_t ManualClock::TickCount() {
    std::lock_guard lock(mutex_);
    return static_cast<uint32_t>(now_);
}

void ManualClock::Sleep(uint32_t ms) {
    std::unique_lock lock(mutex_);
    // Kept in 64 bits so the comparison does not wrap. From 4294967290, Sleep(10) waits for
    // 4294967300, which TickCount reports as 4.
    const uint64_t until = now_ + ms;
    ++waiters_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= until; });
    --waiters_;
}

bool ManualClock::WaitFor(uint32_t ms, const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    const uint64_t until = now_ + ms;
    ++waiters_;
    changed_.notify_all();
    bool result = false;
    for (;;) {
        const uint64_t seen = generation_;
        // Released so that `done` can itself call this clock, for example TickCount, which takes
        // the same mutex.
        lock.unlock();
        result = done();
        lock.lock();
        if (result || now_ >= until) break;
        changed_.wait(lock, [&] { return generation_ != seen; });
    }
    --waiters_;
    return result;
}

void ManualClock::Advance(uint32_t ms) {
    {
        std::lock_guard lock(mutex_);
        now_ += ms;
        ++generation_;
    }
    // Sleep and WaitFor share this condition variable, so all are woken and each checks its own
    // predicate.
    changed_.notify_all();
}

void ManualClock::Notify() {
    std::lock_guard lock(mutex_);
    ++generation_;
    changed_.notify_all();
}

int ManualClock::Waiters() {
    std::lock_guard lock(mutex_);
    return waiters_;
}

}  // namespace melodeck
