/*
 * Shows wrapped text in a popup of its own and takes it away when a timer fires. Show measures the
 * text, creates the window with this object as its procedure and starts the timer; painting, the
 * timer and destruction then come back through WindowProc. A window_ of 0 means that no note is
 * up.
 */
#include "platform/window/ScreenNote.h"

#include <algorithm>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/Canvas.h"

namespace melodeck {
namespace {

constexpr uintptr_t kHideTimer = 1;

}  // namespace

ScreenNote::ScreenNote(WindowSystem& system) : system_(system) {
    Font::Create({system.Theme().face, 18, 0, 0}, &font_);
}

ScreenNote::~ScreenNote() {
    Hide();
}

bool ScreenNote::Show(std::u16string text, uint32_t ms) {
    Hide();
    text_ = std::move(text);
    // As wide as the screen allows, as high as the wrapped text, above the soft keys.
    Size screen = system_.ScreenSize();
    // On a 320x240 screen the margin is 6, the window 308 wide and the text 296. Taking the longer
    // side keeps the margin the same when the screen turns.
    int margin = std::max(screen.width, screen.height) * 6 / 320;
    int width = screen.width - 2 * margin;
    Rect lines{0, 0, width - 2 * margin, screen.height};
    Bitmap probe(1, 1);
    BitmapCanvas(probe).DrawText(font_, text_, lines, DT_WORDBREAK | DT_CALCRECT, 0, &lines);
    int textHeight = lines.Height();
    int height = std::min(textHeight, screen.height / 2) + 2 * margin;
    WindowCreateInfo info;
    info.className = u"screen_note";
    info.title = text_;  // what it says, for whoever lists the windows
    info.style = WS_POPUP | WS_VISIBLE;
    info.exStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    info.x = margin;
    info.y = screen.height * 3 / 4 - height;
    info.width = width;
    info.height = height;
    info.procedure = this;
    window_ = system_.CreateWindow(info);
    if (window_ == 0) return false;
    system_.SetTimer(window_, kHideTimer, ms);
    return true;
}

void ScreenNote::Hide() {
    if (window_ != 0) {
        WindowHandle w = window_;
        // Cleared before the window goes, so that a WM_DESTROY or a second Hide during
        // DestroyWindow finds nothing left to do.
        window_ = 0;
        system_.DestroyWindow(w);
    }
}

intptr_t ScreenNote::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_TIMER:
            if (wParam == kHideTimer) Hide();
            return 0;
        case WM_DESTROY:
            // The comparison keeps a message for an older window from clearing the handle of a
            // newer one.
            if (window == window_) window_ = 0;
            return 0;
        default:
            return system_.DefWindowProc(window, message, wParam, lParam);
    }
}

void ScreenNote::Paint() {
    PaintContext paint(system_, window_);
    Canvas& canvas = paint.canvas();
    Rect client = system_.GetClientRect(window_);
    const ToolkitTheme& theme = system_.Theme();
    Size screen = system_.ScreenSize();
    // Must equal the margin in Show, or the lines wrap at another width than the one measured for
    // the height.
    int margin = std::max(screen.width, screen.height) * 6 / 320;
    canvas.Fill(client, theme.bar);
    canvas.Frame(client, 1, theme.frame);
    canvas.DrawText(
        font_, text_,
        {client.left + margin, client.top + margin, client.right - margin, client.bottom - margin},
        DT_WORDBREAK | DT_CENTER, theme.barText);
}

}  // namespace melodeck
