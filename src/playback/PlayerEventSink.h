#pragma once
// The reports of the player adapter to its owner (the playback controller), in this
// slot order: the seven of the player, then the length of the open song learnt after
// it opened. They run on the media player control's event thread (OnVolumeRequest on
// the adapter's worker); an owner turns whatever must happen on the main thread into a
// notification.
#include <cstdint>

namespace melodeck {

class PlayerEventSink {
  public:
    virtual ~PlayerEventSink() = default;
    virtual void OnPlaying() = 0;
    virtual void OnPaused() = 0;
    virtual void OnStopped() = 0;
    virtual void OnMediaEnded() = 0;
    virtual void OnMediaOpen() = 0;
    virtual void OnPlayerError(int32_t code) = 0;
    virtual void OnVolumeRequest(int32_t flag, int32_t volume) = 0;
    virtual void OnDurationChange() = 0;
};

}  // namespace melodeck
