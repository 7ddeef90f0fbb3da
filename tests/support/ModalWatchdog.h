#pragma once
// Fails a test fast when a modal loop it drives does not end (a dialog waiting for input
// the test never gives, because a fault ended an earlier dialog too soon): after `limit`
// of real time the watchdog records a failure and presses the right soft key, which
// cancels the toolkit's message boxes, edit dialogs and menus, until it is destroyed, so
// that the test runs to its end instead of into the test runner's timeout.
//
// Threads: made and destroyed on the test's thread; it watches from its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"

namespace melodeck::test {

class ModalWatchdog {
  public:
    explicit ModalWatchdog(WindowSystem& system,
                           std::chrono::milliseconds limit = std::chrono::seconds(10))
        : thread_([this, &system, limit] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
              ADD_FAILURE() << "a modal loop was still running after " << limit.count()
                            << " ms; the watchdog cancels it";
              while (
                  !ended_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
                  system.InjectKey(VK_F2, true);
                  system.InjectKey(VK_F2, false);
              }
          }) {}
    ~ModalWatchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;   // guarded by mutex_
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace melodeck::test
