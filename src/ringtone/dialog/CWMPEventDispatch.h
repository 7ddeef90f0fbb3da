#pragma once
// The preview's event sink: turns the media player control's events into the trim
// dialog's posted messages.
//  - Before the media is ready, the first Playing (after Buffering or not: the control
//    does not always buffer before it plays) posts 0x401 (media ready).
//  - Once ready: MediaEnded restarts the file (the preview stops and opens it again, so
//    the next Playing reports the media ready again); Playing with a pending position
//    posts 0x402 with it.
//  - Playing right after Buffering posts 0x407, so that the dialog can check that the
//    control really moved on.
//  - A media error posts 0x403.
//
// Threads: the control's event thread; the fields are used only there.
#include "platform/media/MediaPlayerEvents.h"
#include "platform/registry/MessageSink.h"

namespace melodeck {

class TrimPreviewPlayer;

class CWMPEventDispatch final : public MediaPlayerEvents {
  public:
    CWMPEventDispatch(TrimPreviewPlayer& preview, MessageSink& sink, WindowHandle dialog)
        : preview_(preview), sink_(sink), dialog_(dialog) {}

    void PlayStateChange(ControlPlayState state) override;
    void MediaError(const MediaItemPtr& item) override;

  private:
    TrimPreviewPlayer& preview_;
    MessageSink& sink_;
    WindowHandle dialog_;
    ControlPlayState last_ = ControlPlayState::Undefined;
    bool buffering_ = false;
    bool ready_ = false;
};

}  // namespace melodeck
