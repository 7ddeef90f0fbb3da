#pragma once
// One media item of the media player control: a song file named by its device path,
// with the duration the control found for it. Items are created by the control's
// NewMedia and compared by identity (IsIdentical), never by path, so the same file can
// stand twice in a playlist.
//
// Threads: any thread. The path never changes; the duration is atomic (the control's
// event thread writes it, callers read it).
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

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

  private:
    const std::u16string path_;
    std::atomic<double> duration_{0.0};
};

using MediaItemPtr = std::shared_ptr<MediaItem>;

// Whether two handles name the same media item (the control's isIdentical).
inline bool IsIdentical(const MediaItemPtr& a, const MediaItemPtr& b) {
    return a != nullptr && a == b;
}

}  // namespace melodeck
