#pragma once
// TrimControlHost on the window system: notifications are posted to the dialog window,
// keys are sent to it, the beep is MessageBeep(MB_ICONASTERISK).
//
// Threads: the dialog's (UI) thread.
#include "platform/window/WindowSystem.h"
#include "ringtone/skin/TrimControlHost.h"

namespace melodeck {

class WindowTrimHost final : public TrimControlHost {
  public:
    WindowTrimHost(WindowSystem& system, WindowHandle dialog) : system_(system), dialog_(dialog) {}

    void PostNotification(uint32_t code, int controlId) override;
    void Invalidate(const Rect* rect) override;
    void Beep() override;
    void SendKey(uint32_t message, uint32_t key, intptr_t keyData) override;

  private:
    WindowSystem& system_;
    WindowHandle dialog_;
};

}  // namespace melodeck
