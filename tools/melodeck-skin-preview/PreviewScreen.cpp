/*
 * Runs a window system without a display and turns its contents into bitmaps. The constructor
 * creates the main window, the painter callback draws its client area on WM_PAINT, and a capture
 * invalidates that window before it copies the screen. A modal window blocks its caller, so that
 * picture is taken from a timer message instead and handed back through during_.
 */
#include "PreviewScreen.h"

#include "platform/window/Messages.h"

namespace melodeck::preview {

// If the start fails, main_ stays 0 and IsReady is false, so callers check that before they use
// the window.
PreviewScreen::PreviewScreen(bool landscape) {
    WindowSystemOptions options;
    options.display = DisplayKind::Headless;
    options.landscape = landscape;
    options.crossProcess = false;
    system_ = std::make_unique<WindowSystem>(options);
    std::string error;
    if (!system_->Start(&error)) return;
    WindowCreateInfo info;
    info.className = u"MELODECK_PREVIEW";
    info.style = WS_VISIBLE;
    info.procedure = this;
    main_ = system_->CreateWindow(info);
}

// The bar was built with a reference to the window system and with main_, so it goes before both.
PreviewScreen::~PreviewScreen() {
    bar_.reset();
    if (main_) system_->DestroyWindow(main_);
}

// The old bar is dropped first, because otherwise the new one would be created while the old still
// exists.
void PreviewScreen::SetSoftKeys(std::u16string left, std::u16string right) {
    MenuBarResource keys;
    keys.left = SoftKey{1, std::move(left), {}};
    keys.right = SoftKey{2, std::move(right), {}};
    bar_.reset();
    bar_ = std::make_unique<MenuBar>(*system_, main_, keys);
}

Bitmap PreviewScreen::Capture() {
    system_->InvalidateRect(main_);
    system_->UpdateAll();
    return system_->CaptureScreen();
}

namespace {
constexpr uintptr_t kCaptureTimer = 77;
}

Bitmap PreviewScreen::CaptureDuring(const std::function<void()>& modal) {
    system_->InvalidateRect(main_);
    // Set before modal(), which does not return until the window closes. The modal loop has to
    // dispatch the timer message to this window.
    system_->SetTimer(main_, kCaptureTimer, 20);
    modal();
    return std::move(during_);
}

intptr_t PreviewScreen::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam) {
    if (message == WM_PAINT) {
        PaintContext paint(*system_, window);
        const Rect client = system_->GetClientRect(window);
        paint.canvas().Fill(client, 0);
        if (paint_) paint_(paint.canvas());
        return 0;
    }
    if (message == WM_TIMER && wParam == kCaptureTimer) {
        // Stopped first, so that the picture is taken once per call.
        system_->KillTimer(main_, kCaptureTimer);
        system_->UpdateAll();
        during_ = system_->CaptureScreen();
        // The picture is already copied here, so closing cannot affect it. The close is posted,
        // which leaves it to the modal loop to handle after this message returns.
        for (WindowHandle top : system_->EnumTopLevelWindows()) {
            if (system_->GetClassName(top) == u"Dialog") system_->PostMessage(top, WM_CLOSE, 0, 0);
        }
        system_->InjectKey(VK_ESCAPE, true);  // closes a menu
        system_->InjectKey(VK_ESCAPE, false);
        return 0;
    }
    return system_->DefWindowProc(window, message, wParam, lParam);
}

}  // namespace melodeck::preview
