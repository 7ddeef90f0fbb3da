#pragma once
// The handlers advised on a media player control, by cookie. Both controls keep them
// here: Advise hands out the cookies (nonzero, in order), deliveries take a snapshot and
// call it with no lock held, so a handler may advise or unadvise from inside its call.
//
// Threads: any; mutex_ guards cookies_ and nextCookie_ (a leaf lock: nothing is
// called while it is held).
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/media/MediaPlayerEvents.h"

namespace melodeck {

class MediaEventSinks {
  public:
    // 0 for a null handler.
    uint32_t Add(MediaPlayerEvents* events);
    // False when the cookie is not (or no longer) advised.
    bool Remove(uint32_t cookie);
    // The handlers as they are now, in the order they were advised.
    std::vector<MediaPlayerEvents*> Snapshot() const;
    int Count() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<uint32_t, MediaPlayerEvents*>> cookies_;
    uint32_t nextCookie_ = 1;
};

}  // namespace melodeck
