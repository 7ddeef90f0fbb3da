#pragma once
// Where the program hands the player's state for the desktop: the media-player service,
// or a recorder in tests.
//
// Threads: both operations may be called from any thread.
#include <cstdint>

#include "platform/mpris/MprisState.h"

namespace melodeck {

class MprisStateSink {
  public:
    virtual ~MprisStateSink() = default;
    // The whole state; what differs from the last one is signalled (PropertiesChanged).
    virtual void Publish(const MprisState& state) = 0;
    // The position jumped (Seeked), to `positionUs`.
    virtual void EmitSeeked(int64_t positionUs) = 0;
};

}  // namespace melodeck
