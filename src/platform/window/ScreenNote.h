#pragma once
// A short note over the screen ("Screen saved as ..."): a topmost popup near the bottom
// that never takes the focus, gone after its time or at Hide (the window system hides it
// at a tap). It is not a dialog: keys keep going to the window that has them.
//
// Threads: UI thread only.
#include <cstdint>
#include <string>

#include "platform/canvas/Font.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

class ScreenNote final : public WindowProcedure {
  public:
    explicit ScreenNote(WindowSystem& system);
    ~ScreenNote() override;
    ScreenNote(const ScreenNote&) = delete;
    ScreenNote& operator=(const ScreenNote&) = delete;

    // Shows the text for `ms` milliseconds (a note shown before goes first).
    bool Show(std::u16string text, uint32_t ms);
    void Hide();
    WindowHandle Window() const { return window_; }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    void Paint();

    WindowSystem& system_;
    WindowHandle window_ = 0;
    std::u16string text_;
    Font font_;
};

}  // namespace melodeck
