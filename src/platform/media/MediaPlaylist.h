#pragma once
// The media player control's playlist: media items in order. The control always has a
// current playlist; callers fill it and hand it back with SetCurrentPlaylist.
//
// Threads: any thread; mutex_ guards items_.
#include <mutex>
#include <vector>

#include "platform/media/MediaItem.h"

namespace melodeck {

class MediaPlaylist {
  public:
    MediaPlaylist() = default;
    MediaPlaylist(const MediaPlaylist&) = delete;
    MediaPlaylist& operator=(const MediaPlaylist&) = delete;

    int Count() const;
    // Null when index is out of range.
    MediaItemPtr Item(int index) const;
    void Clear();
    void Append(MediaItemPtr item);
    // Position of the item (by identity), or -1.
    int IndexOf(const MediaItemPtr& item) const;

  private:
    mutable std::mutex mutex_;
    std::vector<MediaItemPtr> items_;  // guarded by mutex_
};

}  // namespace melodeck
