#pragma once
// The trim dialog's preview: a media player control of its own (a second pipeline,
// beside the one the player uses) that plays the song being trimmed. It reports to the
// dialog by posting TRIM_NOTIFY_MESSAGE: 1 when it starts playing, 2 when it stops, 4
// and 5 when it pauses to scrub forward or backward. Its event sink (CWMPEventDispatch)
// posts the media-ready, seek, error and playing-again messages.
//
// Positions are whole seconds. A position asked for while the control neither plays nor
// is paused is kept pending and applied when playing starts (message 0x402).
//
// Threads: every operation on the dialog's (UI) thread, except TakePendingPosition,
// Reopen and Stop, which the event sink also calls on the control's event thread.
// mutex_ guards pending_ and pendingSeconds_.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/media/MediaPlayerControl.h"
#include "platform/registry/MessageSink.h"

namespace melodeck {

class CWMPEventDispatch;

class TrimPreviewPlayer {
  public:
    // State(): playing, paused, anything else.
    static constexpr int kPlaying = 0;
    static constexpr int kPaused = 1;
    static constexpr int kOther = 2;

    TrimPreviewPlayer(std::unique_ptr<MediaPlayerControl> control, MessageSink& sink,
                      WindowHandle dialog);
    ~TrimPreviewPlayer();
    TrimPreviewPlayer(const TrimPreviewPlayer&) = delete;
    TrimPreviewPlayer& operator=(const TrimPreviewPlayer&) = delete;

    // Connects the event sink. False without a control.
    bool Initialise();
    // Sets the control's URL: it starts playing the file (and the sink reports the
    // media ready).
    bool Open(std::u16string_view path);
    void Play();
    void Pause();
    void ScrubPause(bool forward);
    void Stop();
    void SetPosition(int seconds);
    int Position();
    int Duration();
    int State();
    void SetVolume(int volume);
    // Disconnects the sink and closes the control (which is released with the player);
    // every operation does nothing afterwards. Safe to call twice.
    void Close();

    bool ScrubbingForward() const { return scrubForward_; }
    bool ScrubbingBackward() const { return scrubBackward_; }
    int LastAskedPosition() const { return lastAsked_; }
    const std::u16string& Path() const { return path_; }

    // For the event sink: the pending position, taken once.
    bool TakePendingPosition(int* seconds);
    // After the end of the media: stop and open the file again.
    void Reopen();

  private:
    void Notify(uint32_t code);

    std::unique_ptr<MediaPlayerControl> control_;
    std::unique_ptr<CWMPEventDispatch> events_;
    MessageSink& sink_;
    WindowHandle dialog_;
    uint32_t cookie_ = 0;
    bool initialised_ = false;
    std::u16string path_;
    int volume_ = 100;
    bool scrubForward_ = false;
    bool scrubBackward_ = false;
    int lastAsked_ = 0;
    std::mutex mutex_;
    bool pending_ = false;
    int pendingSeconds_ = 0;
};

}  // namespace melodeck
