#pragma once
// The hidden popup window the audio-concurrency library talks to: class
// "MelodeckCurrencyWorkerWnd", titled like the main window and owned by it. When it
// receives the library's notification message (whose id it asks the library for when
// it is created) the program must give up audio: it posts close to the main window and
// to itself, and the program closes normally, with saving. A notification id of 0 is
// taken as none. Being a top-level window, it is reachable from the user's other
// processes by its class (registered messages and close only).
//
// Threads: the UI thread.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window/WindowSystem.h"

namespace melodeck {

inline constexpr char16_t kWorkerWindowClass[] = u"MelodeckCurrencyWorkerWnd";

class ConcurrencyWorkerWindow final : public WindowProcedure {
  public:
    using NotifyMessage = std::function<uint32_t()>;
    ConcurrencyWorkerWindow(WindowSystem& windows, WindowHandle mainWindow,
                            NotifyMessage askNotifyMessage);
    ~ConcurrencyWorkerWindow() override;
    ConcurrencyWorkerWindow(const ConcurrencyWorkerWindow&) = delete;
    ConcurrencyWorkerWindow& operator=(const ConcurrencyWorkerWindow&) = delete;

    // False when the window could not be made.
    bool Create(const std::u16string& title);
    WindowHandle Handle() const { return window_; }
    uint32_t NotifyMessageId() const { return notifyMessage_; }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    WindowSystem& windows_;
    WindowHandle main_;
    NotifyMessage ask_;
    WindowHandle window_ = 0;
    uint32_t notifyMessage_ = 0;
};

}  // namespace melodeck
