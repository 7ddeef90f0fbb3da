#pragma once
// One request of a desktop client to the player, as the media-player service takes it
// off the bus: a method of org.mpris.MediaPlayer2 or its Player interface, or a written
// property. The values are the client's, unchecked beyond their D-Bus types.
//
// Threads: a plain value.
#include <cstdint>
#include <string>

#include "platform/mpris/MprisState.h"

namespace melodeck {

struct MprisCall {
    enum class Kind {
        Raise,
        Quit,
        Play,
        Pause,
        PlayPause,
        Stop,
        Next,
        Previous,
        Seek,         // microseconds: the offset
        SetPosition,  // trackId and microseconds: the position in that track
        SetVolume,    // volume
        SetShuffle,   // on
        SetLoop,      // loop
    };

    Kind kind = Kind::Play;
    int64_t microseconds = 0;
    std::string trackId;
    double volume = 0.0;
    bool on = false;
    MprisLoop loop = MprisLoop::None;
};

}  // namespace melodeck
