// The window system's construction, start, the screen size and the helpers on its
// state that the other parts share.
#include "platform/window/WindowSystem.h"

#include <utility>

#include "platform/canvas/BitmapCanvas.h"
#include "platform/clock/Clock.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/posix/RuntimeFolder.h"
#include "platform/text/Text.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowScale.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {

WindowSystem::WindowSystem(const WindowSystemOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->options.scale = std::clamp(options.scale, 0, kMaxWindowScale);
    impl_->clock = options.clock != nullptr ? options.clock : &impl_->ownClock;
    impl_->systemClock = dynamic_cast<SystemClock*>(impl_->clock) != nullptr;
    impl_->uiThread = std::this_thread::get_id();
    impl_->self = this;
    impl_->screenSize =
        options.landscape ? Size{kScreenLong, kScreenShort} : Size{kScreenShort, kScreenLong};
    impl_->screen = Bitmap(impl_->screenSize.width, impl_->screenSize.height, 0);
    impl_->WholeScreenChangedLocked();
    if (impl_->options.runtimeDir.empty()) {
        impl_->options.runtimeDir = DefaultRuntimeFolder();
        if (impl_->options.runtimeDir.empty()) impl_->options.crossProcess = false;
    }
    impl_->names = std::make_unique<MessageNames>(impl_->options.runtimeDir);
}

WindowSystem::~WindowSystem() {
    {
        // Senders on other threads (the remote listener among them) stop waiting.
        std::lock_guard lock(impl_->mutex);
        // Set in the same locked step that releases the queued senders, so a thread calling
        // SendMessage afterwards is refused instead of waiting for a loop that no longer runs.
        impl_->shuttingDown = true;
        for (SentMessage* s : impl_->sent) s->done = true;
        impl_->sent.clear();
    }
    impl_->sentDone.notify_all();
    // Sockets go with the remote table. Windows that still exist are dropped without
    // messages: their procedures may be gone already.
    impl_->remote.reset();
    std::lock_guard lock(impl_->mutex);
    impl_->windows.clear();
    impl_->topLevels.clear();
}

void WindowSystem::Prepare() {
    if (!impl_->display) {
        impl_->display =
            impl_->options.display == DisplayKind::Sdl ? MakeSdlDisplay() : MakeHeadlessDisplay();
    }
    impl_->display->Prepare();
}

bool WindowSystem::Start(std::string* error) {
    Prepare();
    int scale = impl_->options.scale;
    if (!impl_->display->Open(impl_->screenSize, &scale, impl_->options.desktopTitle, error)) {
        impl_->display = MakeHeadlessDisplay();
        return false;
    }
    impl_->scale = scale;
    if (scale < impl_->options.scale) {
        diag::Report("melodeck: a window at scale %d does not fit the screen; it opens at scale %d",
                     impl_->options.scale, scale);
    }
    impl_->display->SetBorderColour(impl_->theme.desktop);
    if (impl_->options.crossProcess) {
        impl_->remote = std::make_unique<RemoteWindows>(
            impl_->options.runtimeDir,
            [this](const std::u16string& className, RemoteRequest kind, uint32_t message,
                   uint64_t wParam, int64_t lParam) -> intptr_t {
                WindowHandle target = 0;
                {
                    std::lock_guard lock(impl_->mutex);
                    for (WindowHandle h : impl_->topLevels) {
                        const WindowRecord& w = impl_->windows.at(h);
                        if (IsPublishable(w) && text::EqualsNoCase(w.className, className)) {
                            target = h;
                            break;
                        }
                    }
                }
                if (target == 0) return 0;
                switch (kind) {
                    case RemoteRequest::Ping:
                        return 1;
                    case RemoteRequest::Post:
                        return PostMessage(target, message, static_cast<uintptr_t>(wParam),
                                           static_cast<intptr_t>(lParam));
                    case RemoteRequest::Send:
                        return SendMessage(target, message, static_cast<uintptr_t>(wParam),
                                           static_cast<intptr_t>(lParam));
                    case RemoteRequest::Show:
                        return PostMessage(target, kRemoteShow, static_cast<uintptr_t>(wParam), 0);
                    case RemoteRequest::Foreground:
                        return PostMessage(target, kRemoteForeground, 0, 0);
                }
                return 0;
            });
    }
    return true;
}

// uiThread is set once in the constructor, so reading it needs no lock.
bool WindowSystem::IsUiThread() const {
    return std::this_thread::get_id() == impl_->uiThread;
}
Clock& WindowSystem::GetClock() const {
    return *impl_->clock;
}

Size WindowSystem::ScreenSize() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->screenSize;
}

bool WindowSystem::IsLandscape() const {
    Size s = ScreenSize();
    return s.width > s.height;
}

// ---------------------------------------------------------------------------------
// Impl helpers

WindowRecord* WindowSystem::Impl::FindLocked(WindowHandle window) {
    // The caller holds the mutex, and the pointer is good only while the window stays in the map.
    // After unlocking, look it up again, as DispatchMessage does.
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

const WindowRecord* WindowSystem::Impl::FindLocked(WindowHandle window) const {
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

// A child's rectangle is relative to its parent, so the offsets up to the top-level window are
// added. A child at (10, 20) in a window at (0, 26) starts at (10, 46) on the screen.
Rect WindowSystem::Impl::ScreenRectLocked(const WindowRecord& w) const {
    Rect r = w.rect;
    for (const WindowRecord* p = w.IsChild() ? FindLocked(w.parent) : nullptr; p != nullptr;
         p = p->IsChild() ? FindLocked(p->parent) : nullptr) {
        r = r.Offset(p->rect.left, p->rect.top);
    }
    return r;
}

// One hidden ancestor is enough to hide a window, whatever its own state.
bool WindowSystem::Impl::IsVisibleLocked(const WindowRecord& w) const {
    for (const WindowRecord* p = &w; p != nullptr;
         p = p->IsChild() ? FindLocked(p->parent) : nullptr) {
        if (!p->Visible()) return false;
    }
    return true;
}

// The part inside the screen and the ancestors, in screen coordinates. Windows lying above are not
// subtracted, so the result can include pixels they cover; the paint order deals with those.
Rect WindowSystem::Impl::VisibleRectLocked(const WindowRecord& w) const {
    if (!IsVisibleLocked(w)) return {};
    Rect r = ScreenRectLocked(w);
    for (const WindowRecord* p = w.IsChild() ? FindLocked(w.parent) : nullptr; p != nullptr;
         p = p->IsChild() ? FindLocked(p->parent) : nullptr) {
        r = r.Intersect(ScreenRectLocked(*p));
    }
    return r.Intersect({0, 0, screenSize.width, screenSize.height});
}

// A top-level window gives itself. An unknown handle, or a parent that cannot be found, gives 0.
WindowHandle WindowSystem::Impl::TopLevelOfLocked(WindowHandle window) const {
    const WindowRecord* w = FindLocked(window);
    while (w != nullptr && w->IsChild()) w = FindLocked(w->parent);
    return w != nullptr ? w->handle : 0;
}

// Goes from the bottom to the top, with a parent before its children, so later windows paint over
// earlier ones. With top levels A and C, where B is a child of A, the order is A, B, C. A hidden
// window leaves out its whole subtree.
std::vector<WindowHandle> WindowSystem::Impl::PaintOrderLocked() const {
    std::vector<WindowHandle> order;
    std::function<void(WindowHandle)> visit = [&](WindowHandle h) {
        const WindowRecord* w = FindLocked(h);
        if (w == nullptr || !w->Visible()) return;
        order.push_back(h);
        for (WindowHandle c : w->children) visit(c);
    };
    for (WindowHandle h : topLevels) visit(h);
    return order;
}

void WindowSystem::Impl::InvalidateFromLocked(WindowHandle first, const Rect& screenRect) {
    if (screenRect.IsEmpty()) return;
    bool reached = first == 0;
    for (WindowHandle h : PaintOrderLocked()) {
        if (h == first) reached = true;
        if (!reached) continue;
        WindowRecord& w = windows.at(h);
        Rect part = VisibleRectLocked(w).Intersect(screenRect);
        if (part.IsEmpty()) continue;
        Rect origin = ScreenRectLocked(w);
        w.update.Add(part.Offset(-origin.left, -origin.top));
    }
    Wake();
}

void WindowSystem::Impl::InvalidateScreenLocked(const Rect& screenRect) {
    Rect r = screenRect.Intersect({0, 0, screenSize.width, screenSize.height});
    if (r.IsEmpty()) return;
    // What no window covers any more shows black; the fill happens under the screen
    // lock before the next drawing (ApplyBlackoutsLocked).
    blackouts.push_back(r);
    ScreenChangedLocked(r);
    InvalidateFromLocked(0, r);
}

void WindowSystem::Impl::ScreenChangedLocked(const Rect& part) {
    screenChanged.Add(part);
}

// Needs the screen lock for the bitmap and the mutex for the list. Clearing the list makes sure
// that an area is not blackened again after windows have painted there.
void WindowSystem::Impl::ApplyBlackoutsLocked() {
    if (blackouts.empty()) return;
    BitmapCanvas canvas(screen);
    for (const Rect& r : blackouts) canvas.Fill(r, 0);
    blackouts.clear();
}

// Raises a top-level window together with the windows it owns; for a child it does nothing.
void WindowSystem::Impl::BringToTopLocked(WindowHandle window) {
    WindowRecord* w = FindLocked(window);
    if (w == nullptr || w->IsChild()) return;
    auto moveUp = [&](WindowHandle h) {
        auto it = std::find(topLevels.begin(), topLevels.end(), h);
        if (it == topLevels.end()) return;
        topLevels.erase(it);
        // Topmost windows stay above the others.
        const WindowRecord& rec = windows.at(h);
        auto pos = topLevels.end();
        // An ordinary window goes in just before the first topmost one. With A, B and a topmost T,
        // raising A gives B, A, T.
        if ((rec.exStyle & WS_EX_TOPMOST) == 0) {
            pos = std::find_if(topLevels.begin(), topLevels.end(), [&](WindowHandle o) {
                return (windows.at(o).exStyle & WS_EX_TOPMOST) != 0;
            });
        }
        topLevels.insert(pos, h);
    };
    moveUp(window);
    // Owned windows stay above their owners.
    std::vector<WindowHandle> owned;
    // Collected first, because each recursive call reorders topLevels and would upset a loop
    // running over it.
    for (WindowHandle h : topLevels) {
        if (windows.at(h).owner == window) owned.push_back(h);
    }
    for (WindowHandle h : owned) BringToTopLocked(h);
    // The pointer is still good, since only topLevels was changed and not the window map. Done
    // last, so the repaint follows the final order.
    InvalidateFromLocked(window, VisibleRectLocked(*w));
}

// Searches from the top down for a window that can become active, passing over the given one and
// those being destroyed. 0 means there is none.
WindowHandle WindowSystem::Impl::NextActiveLocked(WindowHandle except) const {
    for (auto it = topLevels.rbegin(); it != topLevels.rend(); ++it) {
        const WindowRecord& w = windows.at(*it);
        if (*it != except && !w.destroying && w.Visible() && w.Enabled() &&
            (w.exStyle & WS_EX_NOACTIVATE) == 0) {
            return *it;
        }
    }
    return 0;
}

WindowHandle WindowSystem::Impl::HitTestLocked(Point p) const {
    std::vector<WindowHandle> order = PaintOrderLocked();
    // The reverse of the paint order, so the window drawn last at the point is found first, and a
    // child before its parent.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const WindowRecord& w = windows.at(*it);
        if (VisibleRectLocked(w).Contains(p)) return *it;
    }
    return 0;
}

void WindowSystem::Impl::Wake() {
    // There is no display before Start, and messages may already be posted then.
    if (display) display->Wake();
}

}  // namespace melodeck
