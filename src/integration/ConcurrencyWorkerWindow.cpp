/*
 * Keeps a zero-sized popup that waits for one message, whose id is asked for while WM_CREATE is
 * handled. WindowProc answers that message with close requests; DefWindowProc turns WM_CLOSE into
 * destruction, and WM_DESTROY clears window_ so that the destructor does not destroy the window
 * again and Create could make a new one.
 */
#include "integration/ConcurrencyWorkerWindow.h"

namespace melodeck {

ConcurrencyWorkerWindow::ConcurrencyWorkerWindow(WindowSystem& windows, WindowHandle mainWindow,
                                                 NotifyMessage askNotifyMessage)
    : windows_(windows), main_(mainWindow), ask_(std::move(askNotifyMessage)) {}

ConcurrencyWorkerWindow::~ConcurrencyWorkerWindow() {
    if (window_ && windows_.IsWindow(window_)) windows_.DestroyWindow(window_);
}

bool ConcurrencyWorkerWindow::Create(const std::u16string& title) {
    // A repeated call keeps the existing window and ignores the new title.
    if (window_) return true;
    WindowCreateInfo info;
    info.className = kWorkerWindowClass;
    info.title = title;
    info.style = WS_POPUP;
    info.x = info.y = info.width = info.height = 0;
    info.parent = main_;
    info.procedure = this;
    window_ = windows_.CreateWindow(info);
    return window_ != 0;
}

intptr_t ConcurrencyWorkerWindow::WindowProc(WindowHandle window, uint32_t message,
                                             uintptr_t wParam, intptr_t lParam) {
    if (message == WM_CREATE) {
        notifyMessage_ = ask_ ? ask_() : 0;
    } else if (message == WM_DESTROY) {
        window_ = 0;
    } else if (notifyMessage_ != 0 && message == notifyMessage_) {
        // Posted rather than sent, so the notification returns before any closing begins.
        windows_.PostMessage(main_, WM_CLOSE, 0, 0);
        windows_.PostMessage(window, WM_CLOSE, 0, 0);
        return 0;
    }
    return windows_.DefWindowProc(window, message, wParam, lParam);
}

}  // namespace melodeck
