#pragma once
// The program's window system: windows with handles, messages, timers, painting and
// input, drawn by the toolkit into one screen bitmap that a display backend shows (an
// SDL2 window, or nothing at all for headless tests).
//
// Screen. A phone screen of 480 x 640 (portrait) or 640 x 480 (landscape). Top-level
// windows live on it; a top-level window created with CW_USEDEFAULT covers it and
// follows it when it turns (F9, Turn(), or a desktop window resized to the other
// orientation): such a window gets WM_SIZE with the new size. The desktop window shows
// the screen at the largest whole scale that fits it, centred (at first the options'
// scale, or the largest whole scale whose window fits the desktop's work area).
// Windows still there when the WindowSystem is destroyed are dropped without messages.
//
// Messages. PostMessage from any thread; SendMessage calls the procedure directly on
// the UI thread, and from another thread it queues the message and waits until the UI
// thread has handled it (while it pumps messages: GetMessage, PeekMessage, a modal
// loop). GetMessage returns, in this order: messages sent from other threads (handled
// inside), posted messages and input, WM_PAINT for windows with an update rectangle,
// WM_TIMER of due timers. Timers are driven by the clock (a ManualClock in tests).
//
// Input. Keys arrive as virtual keys at the focus window (arrows, Enter, Escape = Back,
// digits, F1/F2 = soft keys, which the window's menu bar takes first); the mouse is the
// stylus (WM_LBUTTONDOWN/MOUSEMOVE/LBUTTONUP at the capture window or the window under
// it). In a window of class "Dialog", a focused child is first sent WM_GETDLGCODE
// (wParam: the key, lParam: const Message* of the pending key) and gets the key only
// when it answers DLGC_WANTALLKEYS (or DLGC_WANTARROWS for an arrow); otherwise the key
// ends there (the control may have acted on it in its answer). Gaining and losing the
// desktop focus activates and deactivates the active top-level window (WM_ACTIVATE).
//
// Other processes. A top-level window is visible to the other processes of the user:
// FindWindow(class) finds it and PostMessage reaches it through a UNIX socket per
// class in $XDG_RUNTIME_DIR (mode 0600; peers of another user are refused).
// RegisterWindowMessage gives the same id for a name in every process of the user.
// Only registered messages, WM_CLOSE and the show/foreground requests cross process
// borders: a message whose lParam is a pointer would mean nothing in the receiver.
//
// Threads: one UI thread, the one that constructed the WindowSystem. Any thread may
// call PostMessage, SendMessage, PostQuitMessage, InvalidateRect, SetTimer, KillTimer,
// IsWindow, FindWindow, GetClassName, MessageBeep and DrawDirect; everything else is
// for the UI thread. mutex_ (in the implementation) guards the window table, the
// queues, the timers and the update rectangles; it is never held while a window
// procedure runs. The screen lock is held while a paint context or DrawDirect draws
// (and is taken before mutex_): a paint handler must not wait for another thread that
// paints.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Geometry.h"
#include "platform/registry/MessageSink.h"
#include "platform/window/Messages.h"
#include "platform/window/ToolkitTheme.h"

namespace melodeck {

class Bitmap;
class BitmapCanvas;
class Clock;
class MenuBar;

// What a window object implements. The handler returns the message's result; messages
// it does not handle go to WindowSystem::DefWindowProc.
class WindowProcedure {
  public:
    virtual ~WindowProcedure() = default;
    virtual intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) = 0;
};

struct Message {
    WindowHandle window = 0;  // 0: a thread message (WM_QUIT)
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;  // clock tick when it was queued
};

struct WindowCreateInfo {
    std::u16string className;
    std::u16string title;
    uint32_t style = 0;    // WS_*; WS_CHILD needs a parent
    uint32_t exStyle = 0;  // WS_EX_*
    // In the parent's client coordinates (screen coordinates for a top-level window).
    // CW_USEDEFAULT in x or width: a top-level window covers the screen, a child gets 0.
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    WindowHandle parent = 0;               // a top-level window's owner, or a child's parent
    uint32_t id = 0;                       // control id of a child
    WindowProcedure* procedure = nullptr;  // not owned; must outlive the window
    void* createParam = nullptr;
};

enum class DisplayKind {
    Sdl,       // an SDL2 window (SDL_VIDEODRIVER=offscreen runs it headless)
    Headless,  // no display at all: the screen bitmap only (tests)
};

struct WindowSystemOptions {
    DisplayKind display = DisplayKind::Sdl;
    bool landscape = false;  // start turned: 640 x 480
    // Desktop pixels per screen pixel (1..4); 0: the largest whose window fits the
    // desktop's work area. A scale that does not fit is reduced (and said once).
    int scale = 0;
    Clock* clock = nullptr;    // null: a system clock of its own
    bool crossProcess = true;  // publish top-level windows to other processes
    // Empty: $XDG_RUNTIME_DIR, else /tmp/melodeck-<uid> when that is a folder of this
    // user's alone (mode 0700, not a link), else nothing is shared with other processes.
    std::string runtimeDir;
    std::string desktopTitle = "Melodeck";
};

inline constexpr int kScreenShort = 480;
inline constexpr int kScreenLong = 640;

// The scroll indicator drawn over the right edge of a window that scrolls.
inline constexpr int kScrollBarWidth = 8;

struct ScrollInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

// A paint in progress: BeginPaint on construction, EndPaint on destruction. The canvas
// covers the window's client area and is clipped to one part of the update region (and
// to the window's visible part), which is taken from the region; a window whose region
// has more parts far apart gets WM_PAINT again for each.
class PaintContext {
  public:
    PaintContext(class WindowSystem& system, WindowHandle window);
    ~PaintContext();
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    Canvas& canvas();
    // The update rectangle in client coordinates (empty when nothing needed painting).
    const Rect& rect() const { return rect_; }
    bool erase() const { return erase_; }

  private:
    WindowSystem& system_;
    WindowHandle window_;
    Rect rect_;
    bool erase_ = false;
    std::unique_ptr<BitmapCanvas> canvas_;
    bool scrollBar_ = false;  // draw the scroll indicator when the paint ends
    ScrollInfo scroll_;
    Size size_;
    std::unique_lock<std::recursive_mutex> screenLock_;
};

class WindowSystem final : public MessageSink {
  public:
    explicit WindowSystem(const WindowSystemOptions& options = {});
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Before the process starts threads of its own: the part of the display's start
    // that is only safe while one thread runs (SDL reaches the session bus, which may
    // fork a bus launcher). Optional; Start does it otherwise.
    void Prepare();
    // Opens the display. False with a message when it cannot be opened (the message
    // says how to run headless); the window system then must not be used.
    bool Start(std::string* error);
    bool IsUiThread() const;
    Clock& GetClock() const;

    // --- Screen --------------------------------------------------------------------
    Size ScreenSize() const;
    bool IsLandscape() const;
    // Turns the screen between portrait and landscape (also the F9 key). F12 saves a
    // screenshot into $MELODECK_SCREENSHOT_DIR (else the home folder).
    void Turn();
    // The note F12 shows for a few seconds once the picture is saved, "%s" standing for
    // its file; empty (the default): none. A note never shows in a saved picture.
    void SetScreenshotNote(std::u16string format);
    // The scale the desktop window opened at (1 before Start).
    int Scale() const;
    // When the asked scale did not fit the desktop, says so on the screen for a few
    // seconds (once): the first "%d" of `format` stands for the asked scale, the second
    // for the one the window has.
    void SayScaleReduced(std::u16string_view format);
    // Saves what the screen shows now (after painting every pending update).
    bool SaveScreen(const std::string& hostPath);
    // A copy of the screen now (tests).
    Bitmap CaptureScreen();

    // --- Windows -------------------------------------------------------------------
    // Sends WM_CREATE (and WM_SIZE); a procedure that returns -1 from WM_CREATE
    // destroys the window and CreateWindow returns 0. A WS_VISIBLE top-level window is
    // activated.
    WindowHandle CreateWindow(const WindowCreateInfo& info);
    // Destroys the window, its children and the top-level windows it owns (WM_DESTROY
    // to each, parents first). False for an unknown handle.
    bool DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window) const;
    std::u16string GetClassName(WindowHandle window) const;
    std::u16string GetWindowText(WindowHandle window) const;
    bool SetWindowText(WindowHandle window, std::u16string_view text);
    WindowHandle GetParent(WindowHandle window) const;  // a child's parent or the owner
    std::vector<WindowHandle> GetChildren(WindowHandle window) const;
    WindowHandle GetDlgItem(WindowHandle parent, uint32_t id) const;
    uint32_t GetDlgCtrlID(WindowHandle window) const;
    uint32_t GetStyle(WindowHandle window) const;
    WindowProcedure* GetProcedure(WindowHandle window) const;
    // Local top-level windows, topmost first.
    std::vector<WindowHandle> EnumTopLevelWindows() const;

    bool ShowWindow(WindowHandle window, int command);
    bool IsWindowVisible(WindowHandle window) const;  // and all its parents
    // Moves and sizes in the parent's client coordinates; sends WM_SIZE on a change of
    // size.
    bool MoveWindow(WindowHandle window, const Rect& rect, bool repaint = true);
    Rect GetWindowRect(WindowHandle window) const;  // screen coordinates
    Rect GetClientRect(WindowHandle window) const;  // 0, 0, width, height
    Point ClientToScreen(WindowHandle window, Point p) const;
    Point ScreenToClient(WindowHandle window, Point p) const;
    // Topmost visible window at a screen point (the deepest child).
    WindowHandle WindowFromPoint(Point screen) const;

    bool EnableWindow(WindowHandle window, bool enable);
    bool IsWindowEnabled(WindowHandle window) const;
    WindowHandle SetCapture(WindowHandle window);  // returns the previous capture
    bool ReleaseCapture();
    WindowHandle GetCapture() const;
    WindowHandle SetFocus(WindowHandle window);  // returns the previous focus
    WindowHandle GetFocus() const;
    // The active top-level window of this process (whether or not the desktop window
    // has the focus); the foreground window is the active one while it has.
    WindowHandle GetActiveWindow() const;
    WindowHandle SetActiveWindow(WindowHandle window);
    WindowHandle GetForegroundWindow() const;
    bool SetForegroundWindow(WindowHandle window);

    // Local top-level windows by class first, then those of other processes. 0 when
    // none. A handle of another process's window works with PostMessage, SendMessage
    // (WM_CLOSE and registered messages), ShowWindow, SetForegroundWindow and IsWindow.
    WindowHandle FindWindow(std::u16string_view className) const;
    bool IsRemoteWindow(WindowHandle window) const;
    // The other processes of the user that have top-level windows (their process ids).
    std::vector<int> RemoteWindowProcesses() const;

    // --- Painting ------------------------------------------------------------------
    // Adds to the update rectangle (null = the whole client area); windows drawn above
    // it in that place are invalidated too, so that they paint over it again.
    bool InvalidateRect(WindowHandle window, const Rect* rect = nullptr, bool erase = false);
    bool ValidateRect(WindowHandle window, const Rect* rect = nullptr);
    Rect GetUpdateRect(WindowHandle window) const;
    // Paints the window (and the windows over it) now when it has an update rectangle.
    bool UpdateWindow(WindowHandle window);
    // Paints every pending update now and shows the screen.
    void UpdateAll();
    // Draws on a window outside a paint, from any thread (a worker animating a part of
    // a screen); the canvas is the client area clipped to the window's visible part. The
    // drawer returns the parts it changed (client coordinates): only they are shown
    // again. It runs under the screen lock, like a paint handler, so what it knows of the
    // pixels it drew may be shared with the window's paint handler under that lock. False
    // when the window is gone or hidden, or the desktop window is not shown.
    bool DrawDirect(WindowHandle window, const std::function<std::vector<Rect>(Canvas&)>& draw);
    // How many times the screen went to the display (each present shows what changed
    // since the one before); none while the desktop window is hidden or minimised.
    uint64_t PresentCount() const;
    // The screen parts the last present showed (tests).
    std::vector<Rect> LastPresented() const;

    bool SetScrollInfo(WindowHandle window, const ScrollInfo& info, bool redraw = true);
    ScrollInfo GetScrollInfo(WindowHandle window) const;

    // --- Messages ------------------------------------------------------------------
    // MessageSink. Any thread. False when the window is gone.
    bool PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                     intptr_t lParam) override;
    intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    void PostQuitMessage(int exitCode);
    // Blocks until a message is there; false for WM_QUIT (msg->wParam = exit code).
    bool GetMessage(Message* msg);
    // Takes (remove) or looks at the next message without waiting. False when none.
    bool PeekMessage(Message* msg, bool remove = true);
    intptr_t DispatchMessage(const Message& msg);
    // The whole loop: returns the quit message's exit code.
    int RunMessageLoop();
    // Handles every message that is ready now (and paints); false once WM_QUIT came (it
    // stays queued for the outer loop). For tests and for waits that keep the screen
    // alive.
    bool PumpMessages();
    // A nested loop for modal windows: runs until done() or WM_QUIT (which is posted
    // again for the outer loop; returns false then).
    bool RunModalLoop(const std::function<bool()>& done);
    // The same id for the same name (ignoring case) in every process of the user.
    uint32_t RegisterWindowMessage(std::u16string_view name);

    intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam);

    // --- Timers --------------------------------------------------------------------
    // Starts or restarts timer (window, id): WM_TIMER every `periodMs` on the clock.
    // Returns the id, 0 on failure (no such window, id 0).
    uintptr_t SetTimer(WindowHandle window, uintptr_t id, uint32_t periodMs);
    bool KillTimer(WindowHandle window, uintptr_t id);

    // --- Input, as the display delivers it (also for tests and tools) ---------------
    void InjectKey(uint32_t virtualKey, bool down, bool repeat = false);
    void InjectChar(char16_t unit);
    // Screen coordinates; down/up/move of the stylus.
    void InjectStylus(Point screen, uint32_t message);
    // The wheel turned by `delta` (WHEEL_DELTA a notch, positive up) with the pointer at
    // `screen`; the window under the pointer gets WM_MOUSEWHEEL.
    void InjectWheel(Point screen, int delta);
    // The desktop window gained or lost the focus.
    void InjectFocus(bool focused);
    // The desktop window was hidden or minimised (false), or is shown again. While it is
    // not shown nothing is painted or presented, and the active window is deactivated as
    // when the desktop window loses the focus (animations stop, the rest goes on).
    void InjectShown(bool shown);
    // Waits up to holdMs (on the clock) while the stylus stays down near `screen`:
    // 1000 when it was held (tap and hold), 0 when it moved away or went up first (the
    // stylus message stays queued).
    uint32_t RecognizeGesture(Point screen, uint32_t holdMs = 500);

    // --- Toolkit hooks -------------------------------------------------------------
    // The menu bar of a top-level window takes F1/F2 and the Back key (MenuBar
    // registers itself; null removes it).
    void SetMenuBar(WindowHandle owner, MenuBar* bar);
    MenuBar* GetMenuBar(WindowHandle owner) const;
    // A short sound through the audio output when there is one; a test may catch the
    // sounds instead (null restores the sound).
    void MessageBeep(uint32_t type);
    void SetBeepHandler(std::function<void(uint32_t type)> handler);
    // Hands a hot key back as a key message to the focus window (the default of a
    // window that does not want the Back key it was given): WM_KEYDOWN, or WM_KEYUP
    // when the modifiers carry MOD_KEYUP.
    void SendHotKeyToFocus(intptr_t hotKeyLParam);
    // While set, keys skip the menu bars (a popup menu's own loop takes them).
    void SetMenuMode(bool on);
    // The wait cursor over the whole screen while set (nests).
    void SetWaitCursor(bool on);
    bool IsWaitCursor() const;
    // The look of the toolkit's own windows (message boxes, menus, the soft-key bar, the
    // edit dialog, the progress popup, the scroll indicator). Windows open now repaint.
    void SetTheme(const ToolkitTheme& theme);
    const ToolkitTheme& Theme() const;
    // The user-interface language id (0x0409 until set) of the toolkit's own button
    // captions in message boxes and the edit dialog. UI thread.
    void SetLanguage(uint16_t language);
    uint16_t Language() const;

  private:
    friend class PaintContext;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace melodeck
