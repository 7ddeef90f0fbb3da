#pragma once
// What the media player control reports, and the interface its users implement to hear
// it. Every event runs on the control's own event thread, one at a time, in the order
// the control's state moved; a handler may call the control back (the control never
// holds a lock of its own while it delivers).
#include <cstdint>

#include "platform/media/MediaItem.h"

namespace melodeck {

// The control's play states (the numbers callers rely on).
enum class ControlPlayState : int32_t {
    Undefined = 0,
    Stopped = 1,
    Paused = 2,
    Playing = 3,
    Buffering = 6,
    MediaEnded = 8,
    Transitioning = 9,
    Ready = 10,  // an item is open and waits for play
};

// The control's open states; only these two are ever relied on.
enum class ControlOpenState : int32_t {
    PlaylistOpenNoMedia = 6,
    MediaOpen = 13,
};

class MediaPlayerEvents {
  public:
    virtual ~MediaPlayerEvents() = default;
    virtual void OpenStateChange(ControlOpenState /*state*/) {}
    virtual void PlayStateChange(ControlPlayState /*state*/) {}
    // The open item's duration became known or changed after MediaOpen (some files
    // have no length until the engine has read into them).
    virtual void DurationChange() {}
    // The current item could not be opened or played (missing, unreadable, undecodable,
    // no audio output). Delivered once per failed item.
    virtual void Error() {}
    // The same failure with the item concerned (the preview player listens to this one).
    virtual void MediaError(const MediaItemPtr& /*item*/) {}
};

}  // namespace melodeck
