#pragma once
// Creates the program's media player control: GStreamer playbin with the audio sink
// chosen by MELODECK_AUDIO_SINK (a gst-launch description such as "fakesink" or
// "alsasink device=hw:1"), else by options.audioSink, else the system default
// (autoaudiosink). "fakesink" keeps exact time without a sound device (tests, CI).
//
// The components that play take a MediaPlayerFactory: the program's entry point hands
// down GstMediaPlayerFactory over its device file system, tests a fake.
//
// Threads: CreateMediaPlayer and the factories from any thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/MediaPlayerControl.h"

namespace melodeck {

class DeviceFileSystem;

struct MediaPlayerOptions {
    std::string audioSink;  // empty: MELODECK_AUDIO_SINK or autoaudiosink
    // Device path -> host path (the device file system's ToHostPath in the program);
    // empty: no media can be opened.
    std::function<bool(std::u16string_view, std::string*)> resolvePath;
    // A load that has neither opened nor failed after this long fails (GStreamer can
    // lose the error of a damaged file and then waits forever).
    int openTimeoutMs = 5000;
    // The next song starts without a pause (MELODECK_GAPLESS=0 turns it off, to compare).
    bool gapless = true;
};

// Makes one control per call; null when none can be made.
using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayerControl>()>;

// Null when no player can be made (GStreamer or playbin missing, unknown sink); the
// reason goes to standard error once.
std::unique_ptr<MediaPlayerControl> CreateMediaPlayer(const MediaPlayerOptions& options);

// CreateMediaPlayer over `files` (which must outlive every control made).
MediaPlayerFactory GstMediaPlayerFactory(const DeviceFileSystem& files, std::string audioSink = {});

}  // namespace melodeck
