#pragma once
// A media player control's events as words, from any thread, with waits for them.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/MediaPlayerEvents.h"

namespace melodeck::test {

// Records events as "o13", "p3", "error", "media-error", "duration".
class EventRecorder : public MediaPlayerEvents {
  public:
    void OpenStateChange(ControlOpenState s) override { Add("o" + std::to_string(int(s))); }
    void PlayStateChange(ControlPlayState s) override { Add("p" + std::to_string(int(s))); }
    void Error() override { Add("error"); }
    void MediaError(const MediaItemPtr&) override { Add("media-error"); }
    void DurationChange() override { Add("duration"); }

    // Waits until `event` has been seen `times` times in total.
    bool WaitFor(const std::string& event, int times = 1, int seconds = 10) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds),
                                 [&] { return CountLocked(event) >= times; });
    }
    int Count(const std::string& event) {
        std::lock_guard lock(mutex_);
        return CountLocked(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

  private:
    void Add(std::string e) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(e));
        }
        changed_.notify_all();
    }
    int CountLocked(const std::string& event) {
        int n = 0;
        for (auto& e : events_) n += e == event;
        return n;
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

}  // namespace melodeck::test
