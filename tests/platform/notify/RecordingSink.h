#pragma once
// A file-change sink that records events and lets a test wait for one.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/notify/FileChangeNotifier.h"

namespace melodeck::test {

class RecordingSink : public FileChangeSink {
  public:
    void OnFileChange(const FileChange& change) override {
        std::lock_guard lock(mutex_);
        changes_.push_back(change);
        changed_.notify_all();
    }
    // Waits up to 5 s for an event matching `match`; returns whether one came.
    bool WaitFor(const std::function<bool(const FileChange&)>& match) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
            for (const auto& c : changes_) {
                if (match(c)) return true;
            }
            return false;
        });
    }
    bool WaitFor(const FileChange& expected) {
        return WaitFor([&](const FileChange& c) { return c == expected; });
    }
    std::vector<FileChange> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(changes_, {});
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FileChange> changes_;
};

}  // namespace melodeck::test
