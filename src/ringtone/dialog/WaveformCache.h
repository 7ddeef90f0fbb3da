#pragma once
// The songs' loudness outlines for the trim dialog, computed once per file on a worker
// thread and kept for the rest of the run (keyed by device path and file size, so a
// file that was replaced is read again). A request for a file that is not known yet
// queues it and returns null; when the peaks are ready (or could not be read) the
// requester's window gets the given message, and Find answers from then on.
//
// Threads: Request, Find and destruction on the UI thread; the worker reads the files.
// mutex_ guards entries_ and queue_; the destructor stops the worker (a read under way
// is cancelled).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "core/WorkerThread.h"
#include "platform/registry/MessageSink.h"
#include "ringtone/skin/SliderWaveform.h"

namespace melodeck {

class DeviceFileSystem;

class WaveformCache final : private WorkerThread {
  public:
    static constexpr int kBuckets = 512;
    // Reads a device file's peaks into `buckets` levels; false when it cannot.
    using Reader =
        std::function<bool(std::u16string_view path, int buckets, std::vector<uint8_t>* levels,
                           const std::atomic<bool>* cancel)>;

    // Null reader: decode through the media layer (AudioPeakReader). `files` and `clock`
    // must outlive the cache.
    WaveformCache(const DeviceFileSystem& files, Clock& clock, Reader reader = {});
    ~WaveformCache() override;

    WaveformLevels Request(std::u16string_view path, MessageSink& sink, WindowHandle window,
                           uint32_t message);
    // The peaks when they are known (null while computing or when they failed).
    WaveformLevels Find(std::u16string_view path) const;

  private:
    struct Entry {
        int64_t size = -1;
        bool done = false;
        WaveformLevels levels;  // null when the file could not be read
    };
    struct Job {
        std::u16string path;
        int64_t size = 0;
        MessageSink* sink = nullptr;
        WindowHandle window = 0;
        uint32_t message = 0;
    };

    uint32_t Step() override;

    const DeviceFileSystem& files_;
    Reader reader_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::u16string, Entry> entries_;
    std::deque<Job> queue_;
    std::atomic<bool> cancel_{false};
    bool started_ = false;
};

}  // namespace melodeck
