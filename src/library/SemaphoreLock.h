#pragma once
// The program's locks are auto-reset events used as mutexes: wait to take, set to
// release. std::binary_semaphore is exactly that (initially signalled = count 1), and
// unlike std::mutex it may be released by another thread than the one that took it.
// SemaphoreLock gives one a lock()/unlock() face so std::lock_guard and
// std::unique_lock work with it.
#include <semaphore>

namespace melodeck {

class SemaphoreLock {
  public:
    SemaphoreLock() : event_(1) {}
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

    void lock() { event_.acquire(); }
    bool try_lock() { return event_.try_acquire(); }
    // Only after a lock() or a successful try_lock().
    void unlock() { event_.release(); }

  private:
    std::binary_semaphore event_;
};

}  // namespace melodeck
