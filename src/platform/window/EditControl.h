#pragma once
// A one-line edit field (window class "edit"): typed characters are inserted at the
// cursor, Backspace/Delete remove, Left/Right/Home/End move; the whole text may be
// selected, then typing replaces it. Every change sends WM_COMMAND(id, EN_CHANGE) to
// the parent; Enter sends WM_COMMAND(IDOK) to the top-level window it is in. An empty
// field may show a cue (what to type) in the grayed colour.
//
// Threads: UI thread only.
#include <cstdint>
#include <string>

#include "platform/canvas/Font.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

inline constexpr uint16_t EN_CHANGE = 0x0300;

class EditControl final : public WindowProcedure {
  public:
    EditControl(WindowSystem& system, WindowHandle parent, uint32_t id, const Rect& rect,
                std::u16string text, std::size_t maxLength);
    ~EditControl() override;
    EditControl(const EditControl&) = delete;
    EditControl& operator=(const EditControl&) = delete;

    WindowHandle Window() const { return window_; }
    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string text);
    void SelectAll();
    void SetCue(std::u16string cue);
    // Removes the unit before the cursor (or the selection); false when nothing was left.
    bool Backspace();

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    void Changed();
    void Paint();

    WindowSystem& system_;
    WindowHandle parent_;
    WindowHandle window_ = 0;
    uint32_t id_;
    std::u16string text_;
    std::u16string cue_;
    std::size_t maxLength_;
    std::size_t cursor_ = 0;
    bool allSelected_ = false;
    Font font_;
};

}  // namespace melodeck
