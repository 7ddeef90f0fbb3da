#pragma once
// A progress popup with a text, a bar and one button, centred on the screen over its
// owner (not modal). The button sends WM_COMMAND(command) to the owner. The popup is
// also the progress object of a copy: progress, a cancel flag and a finished flag that
// a worker reads and writes.
//
// Threads: construction, Show, SetText, Hide and destruction on the UI thread;
// SetProgress, Percent, Cancel/IsCancelled and SetFinished/IsFinished on any thread
// (atomics; SetProgress invalidates the popup through the thread-safe InvalidateRect).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/canvas/Font.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

class ProgressPopup final : public WindowProcedure {
  public:
    ProgressPopup(WindowSystem& system, WindowHandle owner, std::u16string text);
    ~ProgressPopup() override;
    ProgressPopup(const ProgressPopup&) = delete;
    ProgressPopup& operator=(const ProgressPopup&) = delete;

    // Shows the popup with a text and a button (an empty button text: no button).
    bool Show(std::u16string text, std::u16string buttonText, uint32_t buttonCommand);
    void SetText(std::u16string text, std::u16string buttonText, uint32_t buttonCommand);
    void Hide();
    WindowHandle Window() const { return window_; }

    void SetProgress(uint64_t done, uint64_t total);
    int Percent() const { return percent_.load(); }
    void Cancel() { cancelled_ = true; }
    bool IsCancelled() const { return cancelled_.load(); }
    void SetFinished(bool finished) { finished_ = finished; }
    bool IsFinished() const { return finished_.load(); }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    Rect ButtonRect() const;
    void Paint();

    WindowSystem& system_;
    WindowHandle owner_;
    WindowHandle window_ = 0;
    std::u16string text_;
    std::u16string buttonText_;
    uint32_t buttonCommand_ = 0;
    bool buttonDown_ = false;
    std::atomic<int> percent_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    Font font_;
};

}  // namespace melodeck
