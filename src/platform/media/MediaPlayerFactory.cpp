#include "platform/media/MediaPlayerFactory.h"

#include <mutex>

#include "platform/media/GstPlayerControl.h"
#include "platform/media/GstSupport.h"

namespace melodeck {
namespace {
std::mutex g_mutex;
MediaPlayerFactory g_factory;  // guarded by g_mutex; empty = GStreamer
}  // namespace

std::unique_ptr<MediaPlayerControl> CreateMediaPlayer(const MediaPlayerOptions& options) {
    MediaPlayerFactory factory;
    {
        std::lock_guard lock(g_mutex);
        factory = g_factory;
    }
    if (factory) return factory(options);
    std::string error;
    std::unique_ptr<MediaPlayerControl> control = GstPlayerControl::Create(options, &error);
    if (!control) gst::ReportOnce("no media player: " + error);
    return control;
}

void SetMediaPlayerFactory(MediaPlayerFactory factory) {
    std::lock_guard lock(g_mutex);
    g_factory = std::move(factory);
}

}  // namespace melodeck
