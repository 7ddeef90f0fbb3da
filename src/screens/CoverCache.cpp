/*
 * Hands cover requests from the UI thread to a worker and keeps the answers. On a miss, Request
 * puts a null entry in entries_, its key in order_ and a job in waiting_; Step takes the job, runs
 * the loader, replaces the null entry, trims the oldest ones and posts the message. The thread
 * starts with the first miss.
 */
#include "screens/CoverCache.h"

#include <algorithm>
#include <chrono>

namespace melodeck {

CoverCache::CoverCache(Clock& clock, Loader loader)
    : WorkerThread(clock), loader_(std::move(loader)) {}

CoverCache::~CoverCache() {
    // The flag is set before the wake-up, so a worker woken here with nothing queued finds it set
    // and returns 0.
    RequestStop();
    wake_.notify_all();
    StopThread();
}

CoverCache::Key CoverCache::KeyOf(std::u16string_view path, std::u16string_view album, int side) {
    if (album.empty()) return {std::u16string(path), side};
    const std::size_t slash = path.rfind(u'\\');
    std::u16string key(path.substr(0, slash == std::u16string_view::npos ? 0 : slash + 1));
    key += u'\n';
    key += album;
    return {std::move(key), side};
}

CoverHandle CoverCache::Request(std::u16string_view path, std::u16string_view album, int side,
                                MessageSink& sink, WindowHandle window, uint32_t message) {
    Key key = KeyOf(path, album, side);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;  // null: it waits or is being loaded
    // Those still waiting are no longer wanted; the one being loaded finishes.
    for (const Job& job : waiting_) entries_.erase(job.key);
    // The dropped keys stay in order_ until Step removes those without an entry.
    waiting_.clear();
    entries_.emplace(key, nullptr);
    order_.push_back(key);
    waiting_.push_back(Job{std::move(key), std::u16string(path), &sink, window, message});
    if (!started_) started_ = Start();
    wake_.notify_one();
    return nullptr;
}

CoverHandle CoverCache::Find(std::u16string_view path, std::u16string_view album, int side) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(KeyOf(path, album, side));
    return it != entries_.end() ? it->second : nullptr;
}

uint32_t CoverCache::Step() {
    Job job;
    {
        std::unique_lock lock(mutex_);
        while (waiting_.empty()) {
            if (IsStopRequested()) return 0;
            // The time limit bounds the delay when a stop is signalled between the check above and
            // this wait.
            wake_.wait_for(lock, std::chrono::milliseconds(100));
        }
        job = std::move(waiting_.front());
        waiting_.pop_front();
    }
    // The loader runs without the mutex, so Request and Find are not held up by a slow decode.
    auto cover = std::make_shared<const Cover>(loader_(job.path, job.key.side));
    {
        std::lock_guard lock(mutex_);
        // Even a cover without a bitmap is stored as a non-null handle, which tells "known to be
        // missing" from "being loaded".
        entries_[job.key] = std::move(cover);
        std::erase_if(order_, [&](const Key& k) { return !entries_.contains(k); });
        while (order_.size() > kMaxEntries) {
            entries_.erase(order_.front());
            order_.pop_front();
        }
        if (std::find(order_.begin(), order_.end(), job.key) == order_.end()) {
            order_.push_back(job.key);
        }
    }
    if (!IsStopRequested()) job.sink->PostMessage(job.window, job.message, 0, 0);
    return 1;
}

}  // namespace melodeck
