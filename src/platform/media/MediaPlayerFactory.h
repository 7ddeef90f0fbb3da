#pragma once
// Creates the program's media player control: GStreamer playbin with the audio sink
// chosen by MELODECK_AUDIO_SINK (a gst-launch description such as "fakesink" or
// "alsasink device=hw:1"), else by options.audioSink, else the system default
// (autoaudiosink). "fakesink" keeps exact time without a sound device (tests, CI).
//
// Tests replace the factory so that everything that creates a player gets a fake.
//
// Threads: CreateMediaPlayer from any thread; SetMediaPlayerFactory before other threads
// create players (tests only).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/MediaPlayerControl.h"

namespace melodeck {

struct MediaPlayerOptions {
    std::string audioSink;  // empty: MELODECK_AUDIO_SINK or autoaudiosink
    // Device path -> host path; empty: the device file system's mapping.
    std::function<bool(std::u16string_view, std::string*)> resolvePath;
    // A load that has neither opened nor failed after this long fails (GStreamer can
    // lose the error of a damaged file and then waits forever).
    int openTimeoutMs = 5000;
};

using MediaPlayerFactory =
    std::function<std::unique_ptr<MediaPlayerControl>(const MediaPlayerOptions&)>;

// Null when no player can be made (GStreamer or playbin missing, unknown sink); the
// reason goes to standard error once.
std::unique_ptr<MediaPlayerControl> CreateMediaPlayer(const MediaPlayerOptions& options = {});

// Installs a replacement factory (null restores GStreamer).
void SetMediaPlayerFactory(MediaPlayerFactory factory);

}  // namespace melodeck
