/*
 * Opens the program's top-level window and turns its raw messages into calls of virtual handlers.
 * Create hands the object itself to the window system as the window procedure, and WindowProc
 * stores the handle that Create then shows. In the branches that keep a handler's result, nonzero
 * answers the message with 0 and zero passes it on to the default procedure.
 */
#include "shell/AppWindow.h"

namespace melodeck {

AppWindow::AppWindow(WindowSystem& system, const WindowInitBlock& init)
    : system_(system), init_(init) {}

AppWindow::~AppWindow() = default;

bool AppWindow::Create(int showCommand) {
    WindowCreateInfo info;
    info.className = init_.className;
    info.title = init_.title;
    // Shown below with the show command, so that "minimize" never flashes the window.
    info.style = init_.style & ~WS_VISIBLE;
    info.procedure = this;
    if (!system_.CreateWindow(info)) return false;
    // Only the WM_CREATE branch of WindowProc sets window_, so this relies on that message
    // arriving before CreateWindow returns.
    system_.ShowWindow(window_, showCommand);
    system_.UpdateWindow(window_);
    return true;
}

int AppWindow::OnHotKey(uint32_t key, uint32_t modifiers, uintptr_t) {
    // Packs the modifiers low and the key high, the same layout that the WM_HOTKEY branch takes
    // apart.
    system_.SendHotKeyToFocus(MakeLParam(static_cast<int>(modifiers), static_cast<int>(key)));
    return 1;
}

intptr_t AppWindow::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
    int handled = 0;
    switch (message) {
        case WM_CREATE:
            window_ = window;
            OnCreate();
            // Set after OnCreate, so that a size message sent while the handler still builds its
            // children does not reach OnSize. The handler's result is ignored and the window
            // stays.
            created_ = true;
            return 0;
        case WM_DESTROY:
            OnDestroy();
            system_.PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            if (created_) {
                handled =
                    OnSize(static_cast<uint32_t>(wParam), XFromLParam(lParam), YFromLParam(lParam));
            }
            break;
        case WM_ACTIVATE:
            handled = OnActivate(LoWord(wParam), HiWord(wParam), lParam);
            break;
        case WM_PAINT: {
            PaintContext paint(system_, window);
            OnPaint(paint);
            return 0;
        }
        case WM_CLOSE:
            handled = OnClose();
            break;
        case WM_ERASEBKGND:
            // Answering 1 reports the background as erased, so the default fill is skipped and
            // OnPaint has to cover the whole area.
            if (!eraseBackground_) return 1;
            break;
        case WM_SETTINGCHANGE:
            handled = OnSettingChange();
            break;
        case WM_HELP:
            handled = OnHelp();
            break;
        case WM_KEYDOWN:
            handled = OnKeyDown(static_cast<uint32_t>(wParam), lParam);
            break;
        case WM_KEYUP:
            handled = OnKeyUp(static_cast<uint32_t>(wParam), lParam);
            break;
        case WM_CHAR:
            handled = OnChar(static_cast<char16_t>(wParam));
            break;
        case WM_COMMAND:
            handled = OnCommand(LoWord(wParam), HiWord(wParam), lParam);
            break;
        case WM_TIMER:
            handled = OnTimer(wParam);
            break;
        case WM_MOUSEMOVE:
            handled = OnMouseMove(wParam, XFromLParam(lParam), YFromLParam(lParam));
            break;
        case WM_LBUTTONDOWN:
            handled = OnLButtonDown(wParam, XFromLParam(lParam), YFromLParam(lParam));
            break;
        case WM_LBUTTONUP:
            handled = OnLButtonUp(wParam, XFromLParam(lParam), YFromLParam(lParam));
            break;
        case WM_HOTKEY:
            // The key is in the high word and the modifiers in the low one: 0x00260002 gives key
            // 0x26 with modifiers 2.
            handled = OnHotKey(HiWord(static_cast<uintptr_t>(lParam)),
                               LoWord(static_cast<uintptr_t>(lParam)), wParam);
            break;
        default:
            break;
    }
    if (handled) return 0;
    return system_.DefWindowProc(window, message, wParam, lParam);
}

}  // namespace melodeck
