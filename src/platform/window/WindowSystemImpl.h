#pragma once
// The window system's state. Internal: shared by the implementation files of
// WindowSystem (windows, messages, painting, input).
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/clock/Clock.h"
#include "platform/window/Display.h"
#include "platform/window/MessageNames.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/ScreenNote.h"
#include "platform/window/ScreenRegion.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

// Internal messages that carry input until it is routed at retrieval time (so that
// input queued before a modal window opens goes to that window).
inline constexpr uint32_t kInputKey = 0x7F01;     // wParam: vk, lParam: 1 down | 2 repeat
inline constexpr uint32_t kInputChar = 0x7F02;    // wParam: unit
inline constexpr uint32_t kInputStylus = 0x7F03;  // wParam: message, lParam: MakeLParam(x, y)
inline constexpr uint32_t kInputFocus = 0x7F04;   // wParam: focused
inline constexpr uint32_t kInputTurn = 0x7F05;
inline constexpr uint32_t kRemoteShow = 0x7F06;  // wParam: show command
inline constexpr uint32_t kRemoteForeground = 0x7F07;
inline constexpr uint32_t kInputWheel = 0x7F08;  // wParam: delta, lParam: MakeLParam(x, y)
inline constexpr uint32_t kInputShown = 0x7F09;  // wParam: the desktop window is shown
inline constexpr bool IsInternalMessage(uint32_t m) {
    return m >= kInputKey && m <= kInputShown;
}

// Posted messages beyond this are refused (a runaway poster must not eat the memory).
inline constexpr std::size_t kMaxQueuedMessages = 10000;

struct WindowRecord {
    WindowHandle handle = 0;
    std::u16string className;
    std::u16string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;                // parent client coordinates; screen for top-level windows
    WindowHandle parent = 0;  // children only
    WindowHandle owner = 0;   // top-level windows only
    uint32_t id = 0;
    WindowProcedure* procedure = nullptr;
    std::vector<WindowHandle> children;  // bottom first
    bool coversScreen = false;
    bool destroying = false;
    ScreenRegion update;  // client coordinates
    bool erase = false;
    bool paintBegun = false;
    bool hasScroll = false;
    ScrollInfo scroll;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
};

// Whether a top-level window is published to other processes.
inline bool IsPublishable(const WindowRecord& w) {
    return !w.IsChild() && w.owner == 0 && !w.className.empty() &&
           (w.exStyle & WS_EX_NOACTIVATE) == 0;
}

struct SentMessage {
    Message message;
    intptr_t result = 0;
    bool done = false;  // guarded by Impl::mutex
};

struct Timer {
    uint32_t period = 0;
    uint32_t due = 0;
};

struct WindowSystem::Impl {
    WindowSystem* self = nullptr;
    WindowSystemOptions options;
    Clock* clock = nullptr;
    SystemClock ownClock;     // the clock when the options name none
    bool systemClock = true;  // waits may sleep until the next timer on the real clock
    std::thread::id uiThread;
    std::unique_ptr<Display> display;
    std::unique_ptr<RemoteWindows> remote;
    std::unique_ptr<MessageNames> names;

    mutable std::mutex mutex;
    std::condition_variable sentDone;  // with mutex: a sent message was handled
    // Everything below is guarded by mutex.
    std::map<WindowHandle, WindowRecord> windows;
    std::vector<WindowHandle> topLevels;  // bottom first
    WindowHandle nextHandle = 0x1000;
    std::map<WindowHandle, std::u16string> remoteHandles;  // handle -> class
    std::deque<Message> posted;
    std::deque<SentMessage*> sent;
    bool quitPosted = false;
    int quitCode = 0;
    std::map<std::pair<WindowHandle, uintptr_t>, Timer> timers;
    WindowHandle focus = 0;
    WindowHandle active = 0;
    WindowHandle capture = 0;
    bool desktopFocused = true;
    // The desktop window is on the desktop (not hidden, not minimised): while it is not,
    // nothing is painted or presented and the application is in the background.
    bool desktopShown = true;
    bool InForegroundLocked() const { return desktopFocused && desktopShown; }
    bool shuttingDown = false;
    std::map<WindowHandle, MenuBar*> menuBars;
    Size screenSize;
    ScreenRegion screenChanged;  // the screen parts drawn since the last present
    uint64_t presents = 0;       // presents that reached the display
    std::vector<Rect> lastPresented;
    int waitCursor = 0;
    int menuMode = 0;
    ToolkitTheme theme;          // written on the UI thread under mutex, read there without it
    uint16_t language = 0x0409;  // UI thread
    std::function<void(uint32_t)> beepHandler;
    // Input routing state (UI thread).
    WindowHandle stylusTarget = 0;
    bool scrollDrag = false;

    std::vector<Rect> blackouts;  // screen parts to clear before the next drawing

    // The screen bitmap; screenMutex guards its pixels and the bitmap itself. Lock
    // order: screenMutex first, then mutex (paint handlers call into the window system
    // while they draw).
    std::recursive_mutex screenMutex;
    Bitmap screen;
    bool busyShown = false;  // the last present had the wait cursor's mark (screenMutex)

    // What F12 says once it saved the picture ("%s": the file; empty: nothing), and the
    // note saying it (UI thread). Last, so that the note goes while all else is there.
    std::u16string screenshotNote;
    std::unique_ptr<ScreenNote> note;
    int scale = 1;                  // the desktop window's scale at Start
    bool scaleReducedSaid = false;  // the note that the asked scale did not fit (UI thread)

    // Helpers; "Locked" ones expect mutex held.
    WindowRecord* FindLocked(WindowHandle window);
    const WindowRecord* FindLocked(WindowHandle window) const;
    Rect ScreenRectLocked(const WindowRecord& w) const;   // whole window, screen coords
    Rect VisibleRectLocked(const WindowRecord& w) const;  // clipped by parents; empty if hidden
    bool IsVisibleLocked(const WindowRecord& w) const;
    WindowHandle TopLevelOfLocked(WindowHandle window) const;
    std::vector<WindowHandle> PaintOrderLocked() const;
    void InvalidateFromLocked(WindowHandle first, const Rect& screenRect);
    void InvalidateScreenLocked(const Rect& screenRect);
    // The next present shows this part of the screen too (screen coordinates).
    void ScreenChangedLocked(const Rect& part);
    void WholeScreenChangedLocked() {
        ScreenChangedLocked({0, 0, screenSize.width, screenSize.height});
    }
    // With screenMutex and mutex held.
    void ApplyBlackoutsLocked();
    void BringToTopLocked(WindowHandle window);
    WindowHandle NextActiveLocked(WindowHandle except) const;
    WindowHandle HitTestLocked(Point screen) const;
    void Wake();

    // The message pump (UI thread; they lock mutex themselves).
    bool TakeMessage(Message* msg, bool remove);
    void ProcessSent();
    // Turns queued input into the message for its target; false when consumed.
    bool RouteInput(const Message& input, Message* out);
    void Activate(WindowHandle window, uintptr_t state);
    void WaitForWork();
    void Present();
    // Sends WM_PAINT until the window's update region is empty.
    void PaintAllParts(WindowHandle window);
    void SetScreenSize(Size size);
    void SaveScreenshot();
};

}  // namespace melodeck
