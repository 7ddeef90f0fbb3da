/*
 * Request records an unfinished entry and queues a job; the worker's Step takes one job at a time,
 * reads the peaks without holding mutex_, fills in the entry and posts the requester's message.
 * The message carries no result, so the window has to call Find. A failed read also counts as
 * done, with null levels, and is not tried again while the file size stays the same.
 */
#include "ringtone/dialog/WaveformCache.h"

#include <chrono>

#include "platform/media/AudioPeakReader.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

WaveformCache::WaveformCache(const DeviceFileSystem& files, Clock& clock, Reader reader)
    : WorkerThread(clock), files_(files), reader_(std::move(reader)) {
    if (!reader_) {
        reader_ = [this](std::u16string_view path, int buckets, std::vector<uint8_t>* levels,
                         const std::atomic<bool>* cancel) {
            std::string host;
            AudioPeaks peaks;
            if (!files_.ToHostPath(path, &host) || !ReadAudioPeaks(host, buckets, &peaks, cancel)) {
                return false;
            }
            *levels = std::move(peaks.levels);
            return true;
        };
    }
}

WaveformCache::~WaveformCache() {
    // Set before the thread is stopped: it lets a read under way give up and keeps Step from
    // posting to a window afterwards.
    cancel_ = true;
    RequestStop();
    wake_.notify_all();
    StopThread();
}

WaveformLevels WaveformCache::Request(std::u16string_view path, MessageSink& sink,
                                      WindowHandle window, uint32_t message) {
    const int64_t size = files_.FileSize(path);
    std::lock_guard lock(mutex_);
    std::u16string key(path);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.size == size) {
        return it->second.done ? it->second.levels : nullptr;
    }
    // Overwriting drops the levels of a replaced file; a job still queued for the old size then
    // fails the size test in Step and leaves this entry alone.
    entries_[key] = Entry{size, false, nullptr};
    queue_.push_back(Job{key, size, &sink, window, message});
    if (!started_) started_ = Start();
    wake_.notify_one();
    return nullptr;
}

WaveformLevels WaveformCache::Find(std::u16string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::u16string(path));
    return it != entries_.end() && it->second.done ? it->second.levels : nullptr;
}

uint32_t WaveformCache::Step() {
    Job job;
    {
        std::unique_lock lock(mutex_);
        while (queue_.empty()) {
            if (IsStopRequested()) return 0;
            // The time limit makes the loop test the stop flag again even if a notify came just
            // before the wait.
            wake_.wait_for(lock, std::chrono::milliseconds(100));
        }
        job = std::move(queue_.front());
        queue_.pop_front();
    }
    std::vector<uint8_t> levels;
    const bool ok = reader_(job.path, kBuckets, &levels, &cancel_);
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(job.path);
        if (it != entries_.end() && it->second.size == job.size) {
            it->second.done = true;
            if (ok)
                it->second.levels = std::make_shared<const std::vector<uint8_t>>(std::move(levels));
        }
    }
    if (!cancel_) job.sink->PostMessage(job.window, job.message, 0, 0);
    return 1;
}

}  // namespace melodeck
