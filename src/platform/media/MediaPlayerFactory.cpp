/*
 * Builds player controls and binds a device file system to them, so that callers can make players
 * without knowing GStreamer.
 */
#include "platform/media/MediaPlayerFactory.h"

#include "platform/media/GstPlayerControl.h"
#include "platform/media/GstSupport.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

std::unique_ptr<MediaPlayerControl> CreateMediaPlayer(const MediaPlayerOptions& options) {
    std::string error;
    std::unique_ptr<MediaPlayerControl> control = GstPlayerControl::Create(options, &error);
    // Reported once per distinct reason, so repeated attempts that fail alike print one line.
    if (!control) gst::ReportOnce("no media player: " + error);
    return control;
}

MediaPlayerFactory GstMediaPlayerFactory(const DeviceFileSystem& files, std::string audioSink) {
    MediaPlayerOptions options;
    options.audioSink = std::move(audioSink);
    // Only a reference to the file system is captured, while the options are copied into the
    // returned factory.
    options.resolvePath = [&files](std::u16string_view path, std::string* host) {
        return files.ToHostPath(path, host);
    };
    return [options] { return CreateMediaPlayer(options); };
}

}  // namespace melodeck
