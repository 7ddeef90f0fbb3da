/*
 * Shows a small window with a text, a progress bar and an optional button, and turns a press of
 * the button into a WM_COMMAND posted to the owner. The texts and the percentage live in members
 * that Paint reads, so a change just stores the new value and invalidates the window. Pressing the
 * button does not set the cancel flag itself; that is left to whoever receives the command.
 */
#include "platform/window/ProgressPopup.h"

#include <algorithm>

namespace melodeck {
namespace {}  // namespace

// No window is created yet. Progress set before Show is stored and appears with the first
// painting.
ProgressPopup::ProgressPopup(WindowSystem& system, WindowHandle owner, std::u16string text)
    : system_(system), owner_(owner), text_(std::move(text)) {
    Font::Create({system.Theme().face, 22, 0, 0}, &font_);
}

ProgressPopup::~ProgressPopup() {
    Hide();
}

bool ProgressPopup::Show(std::u16string text, std::u16string buttonText, uint32_t buttonCommand) {
    text_ = std::move(text);
    buttonText_ = std::move(buttonText);
    buttonCommand_ = buttonCommand;
    // A popup already on the screen is reused: it keeps its place and takes the new texts and
    // command.
    if (window_ != 0) {
        system_.InvalidateRect(window_);
        return true;
    }
    // Sized from the larger screen side, as the phone's own popups are.
    Size screen = system_.ScreenSize();
    // A 240 by 320 screen gives 160 by 84 at (40, 118). Turned to 320 by 240 the popup keeps that
    // size and sits at (80, 78).
    int l = std::max(screen.width, screen.height);
    int width = l * 160 / 320;
    int height = l * 84 / 320;
    WindowCreateInfo info;
    info.className = u"progress_popup";
    info.style = WS_POPUP | WS_VISIBLE;
    info.x = (screen.width - width) / 2;
    info.y = (screen.height - height) / 2;
    info.width = width;
    info.height = height;
    info.parent = owner_;
    info.procedure = this;
    window_ = system_.CreateWindow(info);
    return window_ != 0;
}

void ProgressPopup::SetText(std::u16string text, std::u16string buttonText,
                            uint32_t buttonCommand) {
    text_ = std::move(text);
    buttonText_ = std::move(buttonText);
    buttonCommand_ = buttonCommand;
    if (window_ != 0) system_.InvalidateRect(window_);
}

void ProgressPopup::Hide() {
    if (window_ != 0) {
        WindowHandle w = window_;
        // Cleared before the window is destroyed, so the member never names a window that is going
        // away. A second Hide, such as the one in the destructor, then does nothing.
        window_ = 0;
        system_.DestroyWindow(w);
    }
}

void ProgressPopup::SetProgress(uint64_t done, uint64_t total) {
    // A total of 0 counts as 0 percent, and more done than expected stays at 100. 3 of 8 gives 37.
    int percent = total == 0 ? 0 : static_cast<int>(std::min<uint64_t>(done, total) * 100 / total);
    // exchange returns the old value, so a worker reporting every block causes a repaint only when
    // the whole percentage changes.
    if (percent_.exchange(percent) != percent) {
        WindowHandle w = window_;
        if (w != 0) system_.InvalidateRect(w);
    }
}

// Shared by painting and hit testing. In a 160 by 84 client area the border is 6 and the button is
// 80 by 28 at (40, 50).
Rect ProgressPopup::ButtonRect() const {
    Rect client = system_.GetClientRect(window_);
    int border = std::max(client.Width(), client.Height()) * 6 / 160;
    int h = client.Height() / 3;
    int w = client.Width() / 2;
    return Rect::FromSize((client.Width() - w) / 2, client.bottom - border - h, w, h);
}

intptr_t ProgressPopup::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam) {
    auto press = [&] {
        // An empty caption means that no button is drawn, so the keys and taps must not send its
        // command either.
        if (!buttonText_.empty()) {
            system_.PostMessage(owner_, WM_COMMAND,
                                MakeWParam(static_cast<uint16_t>(buttonCommand_), 0),
                                static_cast<intptr_t>(window));
        }
    };
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_F1) press();
            return 0;
        case WM_LBUTTONDOWN:
            buttonDown_ = ButtonRect().Contains({XFromLParam(lParam), YFromLParam(lParam)});
            return 0;
        case WM_LBUTTONUP:
            // A press counts only if it both began and ended on the button; sliding off before
            // letting go abandons it.
            if (buttonDown_ && ButtonRect().Contains({XFromLParam(lParam), YFromLParam(lParam)})) {
                press();
            }
            buttonDown_ = false;
            return 0;
        case WM_DESTROY:
            // Covers a window destroyed by something other than Hide: with the handle forgotten,
            // the next Show creates a new one.
            if (window == window_) window_ = 0;
            return 0;
        default:
            return system_.DefWindowProc(window, message, wParam, lParam);
    }
}

void ProgressPopup::Paint() {
    PaintContext paint(system_, window_);
    Canvas& canvas = paint.canvas();
    Rect client = system_.GetClientRect(window_);
    int border = std::max(client.Width(), client.Height()) * 6 / 160;
    const ToolkitTheme& theme = system_.Theme();
    canvas.Fill(client, theme.surface);
    canvas.Frame(client, 2, theme.frame);
    // With a height of 84 and a border of 6, the text takes 6 to 31 and the bar 31 to 37, which
    // leaves the button at 50 clear of both.
    int line = client.Height() / 3 - border / 2;
    canvas.DrawText(font_, text_, {border, border, client.right - border, border + line},
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, theme.text);
    Rect track{border, border + line, client.right - border, border + line + border};
    canvas.Fill(track, theme.control);
    // Multiplied before dividing to keep the precision: a track 148 wide at 50 percent is filled
    // for 74.
    canvas.Fill(
        {track.left, track.top, track.left + track.Width() * percent_.load() / 100, track.bottom},
        theme.accent);
    if (!buttonText_.empty()) {
        Rect b = ButtonRect();
        canvas.Fill(b, theme.control);
        canvas.Frame(b, 1, theme.frame);
        canvas.DrawText(font_, buttonText_, b, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                        theme.controlText);
    }
}

}  // namespace melodeck
