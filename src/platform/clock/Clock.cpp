#include "platform/clock/Clock.h"

#include <chrono>
#include <thread>

namespace melodeck {

uint32_t SystemClock::TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SystemClock::WaitFor(uint32_t ms, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

uint32_t ManualClock::TickCount() {
    std::lock_guard lock(mutex_);
    return static_cast<uint32_t>(now_);
}

void ManualClock::Sleep(uint32_t ms) {
    std::unique_lock lock(mutex_);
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
