#pragma once
// The program's locks are auto-reset events used as mutexes: wait to take, set to
// release. Unlike std::mutex, one may be released by another thread than the one that
// took it. SemaphoreLock gives one a lock()/unlock() face so std::lock_guard and
// std::unique_lock work with it.
//
// A lock taken and released without contention stays in user space: the state says
// whether anybody sleeps on it, and only then does unlock wake a waiter (a plain
// binary semaphore makes a system call on every release, which costs more than the
// list operations these locks guard).
#include <atomic>

namespace melodeck {

class SemaphoreLock {
  public:
    SemaphoreLock() = default;
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

    void lock() {
        int expected = kFree;
        if (state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire)) return;
        // Contended: announce a sleeper, then sleep until a release frees the lock.
        while (state_.exchange(kTakenWaiting, std::memory_order_acquire) != kFree) {
            state_.wait(kTakenWaiting, std::memory_order_relaxed);
        }
    }
    bool try_lock() {
        int expected = kFree;
        return state_.compare_exchange_strong(expected, kTaken, std::memory_order_acquire);
    }
    // Only after a lock() or a successful try_lock().
    void unlock() {
        if (state_.exchange(kFree, std::memory_order_release) == kTakenWaiting) {
            state_.notify_one();
        }
    }

  private:
    static constexpr int kFree = 0, kTaken = 1, kTakenWaiting = 2;
    std::atomic<int> state_{kFree};
};

}  // namespace melodeck
