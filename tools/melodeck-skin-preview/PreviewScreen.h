#pragma once
// A headless phone screen for the preview: the window system, a main window whose
// client area is painted by a callback (the title bar, or a screen without a window
// class of its own), and the toolkit's real soft-key bar. The screens under preview are
// created as children of Main(); Capture paints everything and copies the screen.
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas/Bitmap.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowSystem.h"

namespace melodeck::preview {

class PreviewScreen final : public WindowProcedure {
  public:
    explicit PreviewScreen(bool landscape);
    ~PreviewScreen() override;

    bool IsReady() const { return main_ != 0; }
    WindowSystem& System() { return *system_; }
    WindowHandle Main() const { return main_; }
    Size ScreenSize() const { return system_->ScreenSize(); }
    // The height above the soft-key bar.
    int WorkHeight() const { return ScreenSize().height - MenuBar::kHeight; }
    void SetPainter(std::function<void(Canvas&)> paint) { paint_ = std::move(paint); }
    // The soft keys (created after the theme is set, so that they carry it).
    void SetSoftKeys(std::u16string left, std::u16string right);
    Bitmap Capture();
    // Runs a modal window (a message box, a menu) and captures the screen while it shows,
    // then dismisses it.
    Bitmap CaptureDuring(const std::function<void()>& modal);

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    std::unique_ptr<WindowSystem> system_;
    WindowHandle main_ = 0;
    std::unique_ptr<MenuBar> bar_;
    std::function<void(Canvas&)> paint_;
    Bitmap during_;
};

}  // namespace melodeck::preview
