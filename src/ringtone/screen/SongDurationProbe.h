#pragma once
// Learns a song's length for the ringtone screen when the playback engine does not
// know it (a song that is not the current one): a media player control of its own opens
// the file without playing it, and once it knows the length the screen gets `message`
// with the whole seconds in wParam (once).
//
// Threads: construction, Start and destruction on the UI thread; the control's event
// thread posts the message. posted_ is atomic.
#include <atomic>
#include <memory>
#include <string_view>

#include "platform/media/MediaPlayerControl.h"
#include "platform/registry/MessageSink.h"

namespace melodeck {

class SongDurationProbe final : private MediaPlayerEvents {
  public:
    SongDurationProbe(std::unique_ptr<MediaPlayerControl> control, MessageSink& sink,
                      WindowHandle window, uint32_t message)
        : control_(std::move(control)), sink_(sink), window_(window), message_(message) {}
    ~SongDurationProbe() override;
    SongDurationProbe(const SongDurationProbe&) = delete;
    SongDurationProbe& operator=(const SongDurationProbe&) = delete;

    bool Start(std::u16string_view path);
    // Closes the file and stops listening (the control goes with the probe).
    void Release();

  private:
    void OpenStateChange(ControlOpenState state) override;
    void PlayStateChange(ControlPlayState state) override;
    void Report();

    std::unique_ptr<MediaPlayerControl> control_;
    MessageSink& sink_;
    WindowHandle window_;
    uint32_t message_;
    uint32_t cookie_ = 0;
    std::atomic<bool> posted_{false};
};

}  // namespace melodeck
