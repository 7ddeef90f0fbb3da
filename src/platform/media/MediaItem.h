#pragma once
// One media item of the media player control: a song file named by its device path,
// with the duration the control found for it. Items are created by the control's
// NewMedia and compared by identity (IsIdentical), never by path, so the same file can
// stand twice in a playlist.
//
// Threads: any thread. The path never changes; the duration is atomic (the control's
// event thread writes it, callers read it); gainMutex_ guards the ReplayGain (the
// player's owner writes it, the control's threads read it).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/media/ReplayGain.h"

namespace melodeck {

class MediaItem {
  public:
    explicit MediaItem(std::u16string_view path) : path_(path) {}
    MediaItem(const MediaItem&) = delete;
    MediaItem& operator=(const MediaItem&) = delete;

    const std::u16string& Path() const { return path_; }
    // Seconds; 0 means the length has not been determined yet.
    double Duration() const { return duration_.load(std::memory_order_relaxed); }
    void SetDuration(double seconds) { duration_.store(seconds, std::memory_order_relaxed); }
    // The ReplayGain the item's stream starts with (MediaPlayerControl::SetReplayGain).
    StreamGain Gain() const {
        std::lock_guard lock(gainMutex_);
        return gain_;
    }
    void SetGain(const StreamGain& gain) {
        std::lock_guard lock(gainMutex_);
        gain_ = gain;
    }

  private:
    const std::u16string path_;
    std::atomic<double> duration_{0.0};
    mutable std::mutex gainMutex_;
    StreamGain gain_;  // guarded by gainMutex_
};

using MediaItemPtr = std::shared_ptr<MediaItem>;

// Whether two handles name the same media item (the control's isIdentical).
inline bool IsIdentical(const MediaItemPtr& a, const MediaItemPtr& b) {
    return a != nullptr && a == b;
}

}  // namespace melodeck
