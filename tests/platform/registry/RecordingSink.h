#pragma once
// Test helpers: a message sink and a callback recorder that a test can wait on.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/registry/MessageSink.h"
#include "platform/registry/Registry.h"

namespace melodeck::test {

struct PostedMessage {
    WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    std::chrono::steady_clock::time_point at;
};

class RecordingSink : public MessageSink {
  public:
    bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) override {
        std::lock_guard lock(mutex_);
        messages_.push_back({window, message, wParam, lParam, std::chrono::steady_clock::now()});
        cv_.notify_all();
        return true;
    }
    // Waits until `count` messages arrived (5 s at most) and returns what arrived.
    std::vector<PostedMessage> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
        return messages_;
    }

  private:
    std::mutex mutex_;  // protects messages_
    std::condition_variable cv_;
    std::vector<PostedMessage> messages_;
};

struct Notified {
    NotificationHandle handle;
    std::optional<RegValue> value;
    std::chrono::steady_clock::time_point at;
};

class CallbackRecorder {
  public:
    RegistryCallback Callback() {
        return [this](NotificationHandle handle, const RegValue* value) {
            std::lock_guard lock(mutex_);
            calls_.push_back({handle, value ? std::optional(*value) : std::nullopt,
                              std::chrono::steady_clock::now()});
            cv_.notify_all();
        };
    }
    std::vector<Notified> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return calls_.size() >= count; });
        return calls_;
    }
    std::vector<Notified> Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;  // protects calls_
    std::condition_variable cv_;
    std::vector<Notified> calls_;
};

// Closes notifications at the end of a scope, so that a failed assertion never leaves
// a callback registered on a recorder that is gone. Declare it after the recorders.
class NotificationCloser {
  public:
    explicit NotificationCloser(Registry& registry) : registry_(registry) {}
    ~NotificationCloser() {
        for (NotificationHandle h : handles_) registry_.CloseNotification(h);
    }
    NotificationCloser(const NotificationCloser&) = delete;
    NotificationCloser& operator=(const NotificationCloser&) = delete;
    NotificationHandle operator()(NotificationHandle h) {
        handles_.push_back(h);
        return h;
    }

  private:
    Registry& registry_;
    std::vector<NotificationHandle> handles_;
};

}  // namespace melodeck::test
