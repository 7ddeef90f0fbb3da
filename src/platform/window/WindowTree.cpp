// Windows: creation, destruction, the tree, visibility and geometry.
#include <utility>

#include "platform/text/Text.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {

// Works in two phases: the record is entered into the table under mutex, then the procedure is
// called with the lock released, since a handler may call back into the window system. The handle
// is therefore already valid inside WM_CREATE. Returns 0 when the named parent or owner does not
// exist, or when the window does not survive its own creation.
WindowHandle WindowSystem::CreateWindow(const WindowCreateInfo& info) {
    WindowHandle handle = 0;
    bool publish = false;
    {
        std::lock_guard lock(impl_->mutex);
        bool child = (info.style & WS_CHILD) != 0;
        if (child && impl_->FindLocked(info.parent) == nullptr) return 0;
        if (!child && info.parent != 0 && impl_->FindLocked(info.parent) == nullptr) return 0;
        // Handles start at 0x1000 and rise by 4 (0x1000, 0x1004, ...); a destroyed window's handle
        // is not handed out again by this counter.
        handle = impl_->nextHandle;
        impl_->nextHandle += 4;
        WindowRecord w;
        w.handle = handle;
        w.className = info.className;
        w.title = text::Cut(info.title);
        // Were the bit kept, ShowWindow below would find the window already visible and skip both
        // the invalidation and WM_SHOWWINDOW.
        w.style = info.style & ~WS_VISIBLE;  // shown below, after WM_CREATE
        w.exStyle = info.exStyle;
        w.procedure = info.procedure;
        w.id = info.id;
        if (child) {
            w.parent = info.parent;
        } else {
            w.owner = info.parent;
        }
        if (info.x == CW_USEDEFAULT || info.width == CW_USEDEFAULT) {
            if (child) {
                w.rect = {};
            } else {
                w.rect = {0, 0, impl_->screenSize.width, impl_->screenSize.height};
                // Marks the window as one that follows the screen when it turns; MoveWindow works
                // the flag out again from the new rectangle.
                w.coversScreen = true;
            }
        } else {
            w.rect =
                Rect::FromSize(info.x, info.y, std::max(0, info.width), std::max(0, info.height));
        }
        impl_->windows.emplace(handle, std::move(w));
        if (child) {
            impl_->windows.at(info.parent).children.push_back(handle);
        } else {
            impl_->topLevels.push_back(handle);
            impl_->BringToTopLocked(handle);
            publish = IsPublishable(impl_->windows.at(handle));
        }
    }
    // lParam points at the caller's info, so a handler must copy what it wants to keep after
    // WM_CREATE.
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<intptr_t>(&info)) == -1) {
        // A window that refuses creation still gets WM_DESTROY through this call, so its handler
        // must cope with a half-built state.
        DestroyWindow(handle);
        return 0;
    }
    // The WM_CREATE handler may have destroyed the window itself while returning something other
    // than -1.
    if (!IsWindow(handle)) return 0;
    // Read after WM_CREATE, so a handler that resized its window there sees the final size in this
    // WM_SIZE.
    Rect client = GetClientRect(handle);
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MakeLParam(client.Width(), client.Height()));
    if (publish && impl_->remote) {
        std::u16string className;
        {
            std::lock_guard lock(impl_->mutex);
            className = impl_->windows.at(handle).className;
        }
        // Publication is per class, not per window: a second window of a published class adds
        // nothing here, and DestroyWindow withdraws the class only with its last publishable
        // window.
        if (!impl_->remote->IsPublished(className)) impl_->remote->Publish(className);
    }
    if (info.style & WS_VISIBLE) {
        // Tests info.style because the record's own style had WS_VISIBLE removed above.
        ShowWindow(handle, (info.exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    }
    return handle;
}

// Tears down in a fixed order: owned top-level windows, WM_DESTROY to this window, its children,
// and last the record with everything that refers to the handle. The record stays in the table
// while the handlers run, so they can still query the window.
bool WindowSystem::DestroyWindow(WindowHandle window) {
    std::vector<WindowHandle> owned;
    std::vector<WindowHandle> children;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        // The flag stops recursion: a WM_DESTROY handler that destroys its own window again gets
        // false instead of a second teardown.
        if (w == nullptr || w->destroying) return false;
        w->destroying = true;
        for (WindowHandle h : impl_->topLevels) {
            // The handles are collected first because each nested DestroyWindow locks mutex, which
            // is not recursive, and changes topLevels.
            if (impl_->windows.at(h).owner == window) owned.push_back(h);
        }
        children = w->children;
    }
    for (WindowHandle h : owned) DestroyWindow(h);
    if (GetCapture() == window) ReleaseCapture();
    SendMessage(window, WM_DESTROY, 0, 0);
    // Children go after the parent's WM_DESTROY, so that handler can still read state from its
    // controls.
    for (WindowHandle h : children) DestroyWindow(h);

    bool wasActive = false;
    std::u16string unpublish;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return true;
        // Must be computed while the record exists; the area is invalidated after the erase, so
        // that the remaining windows repaint it.
        Rect covered = impl_->VisibleRectLocked(*w);
        for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
            // Timers are keyed by (window, id), so all ids of this window are dropped; erase
            // returns the next valid iterator.
            it = it->first.first == window ? impl_->timers.erase(it) : std::next(it);
        }
        if (w->IsChild()) {
            if (WindowRecord* p = impl_->FindLocked(w->parent)) {
                std::erase(p->children, window);
            }
        } else {
            // Removed before the scan below, otherwise the window would count itself as another
            // one of its class.
            std::erase(impl_->topLevels, window);
            if (IsPublishable(*w)) {
                bool another = false;
                for (WindowHandle h : impl_->topLevels) {
                    const WindowRecord& o = impl_->windows.at(h);
                    // Class names match without regard to case: with "Player" and "PLAYER" both
                    // open, destroying one leaves the class published.
                    if (IsPublishable(o) && text::EqualsNoCase(o.className, w->className)) {
                        another = true;
                    }
                }
                if (!another) unpublish = w->className;
            }
        }
        impl_->menuBars.erase(window);
        if (impl_->focus == window) impl_->focus = 0;
        // ReleaseCapture ran before WM_DESTROY; this also covers a capture taken again by a
        // handler since then.
        if (impl_->capture == window) impl_->capture = 0;
        if (impl_->stylusTarget == window) impl_->stylusTarget = 0;
        wasActive = impl_->active == window;
        // Cleared before SetActiveWindow runs below, so that active no longer names an erased
        // window.
        if (wasActive) impl_->active = 0;
        impl_->windows.erase(window);
        impl_->InvalidateScreenLocked(covered);
    }
    if (!unpublish.empty() && impl_->remote) impl_->remote->Unpublish(unpublish);
    if (wasActive) {
        WindowHandle next = 0;
        {
            std::lock_guard lock(impl_->mutex);
            if (!impl_->shuttingDown) next = impl_->NextActiveLocked(0);
        }
        if (next != 0) SetActiveWindow(next);
    }
    return true;
}

bool WindowSystem::IsWindow(WindowHandle window) const {
    std::u16string remoteClass;
    {
        std::lock_guard lock(impl_->mutex);
        const WindowRecord* w = impl_->FindLocked(window);
        if (w != nullptr) return true;
        auto it = impl_->remoteHandles.find(window);
        if (it == impl_->remoteHandles.end()) return false;
        remoteClass = it->second;
    }
    // The ping runs without mutex, on a copy of the class name. For a remote handle the answer
    // comes from this request, not from the entry in remoteHandles.
    return impl_->remote && impl_->remote->Request(remoteClass, RemoteRequest::Ping, 0, 0, 0);
}

std::u16string WindowSystem::GetClassName(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    if (const WindowRecord* w = impl_->FindLocked(window)) return w->className;
    auto it = impl_->remoteHandles.find(window);
    return it != impl_->remoteHandles.end() ? it->second : std::u16string();
}

std::u16string WindowSystem::GetWindowText(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->title : std::u16string();
}

bool WindowSystem::SetWindowText(WindowHandle window, std::u16string_view text) {
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return false;
        w->title = text::Cut(text);
    }
    // Outside the block because InvalidateRect takes mutex itself.
    InvalidateRect(window);
    return true;
}

WindowHandle WindowSystem::GetParent(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    if (w == nullptr) return 0;
    return w->IsChild() ? w->parent : w->owner;
}

// Returns a copy, bottom first, so the caller may create or destroy children while walking it.
std::vector<WindowHandle> WindowSystem::GetChildren(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->children : std::vector<WindowHandle>{};
}

WindowHandle WindowSystem::GetDlgItem(WindowHandle parent, uint32_t id) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(parent);
    if (w == nullptr) return 0;
    // Looks at direct children only; when ids repeat, the bottommost child wins.
    for (WindowHandle c : w->children) {
        if (impl_->windows.at(c).id == id) return c;
    }
    return 0;
}

uint32_t WindowSystem::GetDlgCtrlID(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->id : 0;
}

uint32_t WindowSystem::GetStyle(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->style : 0;
}

WindowProcedure* WindowSystem::GetProcedure(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->procedure : nullptr;
}

std::vector<WindowHandle> WindowSystem::EnumTopLevelWindows() const {
    std::lock_guard lock(impl_->mutex);
    // topLevels is kept bottom first, so it is copied in reverse.
    return {impl_->topLevels.rbegin(), impl_->topLevels.rend()};
}

// For a local window the result is its previous WS_VISIBLE bit, regardless of hidden parents; for
// a remote one it tells whether the request succeeded.
bool WindowSystem::ShowWindow(WindowHandle window, int command) {
    std::u16string remoteClass;
    bool wasVisible = false;
    bool topLevel = false;
    bool noActivate = false;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) {
            auto it = impl_->remoteHandles.find(window);
            if (it == impl_->remoteHandles.end()) return false;
            remoteClass = it->second;
        } else {
            wasVisible = w->Visible();
            topLevel = !w->IsChild();
            noActivate = (w->exStyle & WS_EX_NOACTIVATE) != 0 || command == SW_SHOWNOACTIVATE;
        }
    }
    if (!remoteClass.empty()) {
        return impl_->remote && impl_->remote->Request(remoteClass, RemoteRequest::Show, 0,
                                                       static_cast<uint64_t>(command), 0);
    }
    if (command == SW_MINIMIZE) {
        // The phone's way to leave an application: it goes to the background.
        if (topLevel) {
            if (impl_->display) impl_->display->Minimize();
            // Reported here as well, so that the application is deactivated even without a
            // display. WS_VISIBLE stays set.
            InjectFocus(false);
        }
        return wasVisible;
    }
    bool show = command != SW_HIDE;
    // Only repainting and WM_SHOWWINDOW depend on a change; SW_SHOW on a window already visible
    // still activates it below.
    if (show != wasVisible) {
        {
            std::lock_guard lock(impl_->mutex);
            WindowRecord* w = impl_->FindLocked(window);
            if (w == nullptr) return false;
            if (show) {
                // The bit is set before the rectangle is computed, and when hiding the rectangle
                // comes first, because VisibleRectLocked is empty for a hidden window.
                w->style |= WS_VISIBLE;
                impl_->InvalidateFromLocked(window, impl_->VisibleRectLocked(*w));
            } else {
                Rect covered = impl_->VisibleRectLocked(*w);
                w->style &= ~WS_VISIBLE;
                impl_->InvalidateScreenLocked(covered);
            }
        }
        SendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    }
    if (topLevel) {
        if (show && !noActivate &&
            (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE)) {
            if (command == SW_RESTORE && impl_->display) impl_->display->Raise();
            SetActiveWindow(window);
        } else if (!show && GetActiveWindow() == window) {
            WindowHandle next = 0;
            {
                std::lock_guard lock(impl_->mutex);
                // The window being hidden is still in topLevels, so it is named as the exception.
                next = impl_->NextActiveLocked(window);
            }
            SetActiveWindow(next);
        }
    }
    return wasVisible;
}

bool WindowSystem::IsWindowVisible(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr && impl_->IsVisibleLocked(*w);
}

bool WindowSystem::MoveWindow(WindowHandle window, const Rect& rect, bool repaint) {
    bool resized = false;
    bool moved = false;
    Rect r = rect;
    // An inverted rectangle collapses to zero size at its left or top edge: left 100, right 80
    // becomes right 100, width 0.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return false;
        Rect before = impl_->VisibleRectLocked(*w);
        resized = r.Width() != w->rect.Width() || r.Height() != w->rect.Height();
        moved = r.left != w->rect.left || r.top != w->rect.top;
        w->rect = r;
        if (!w->IsChild()) {
            // On a 480 x 640 screen, a move to (0, 0, 480, 640) makes the window follow turns from
            // then on; (0, 40, 480, 640) ends that.
            w->coversScreen = r == Rect{0, 0, impl_->screenSize.width, impl_->screenSize.height};
        }
        if ((resized || moved) && repaint) {
            // Both places need painting: the old one for whatever the window uncovers, the new one
            // for the window and those above it.
            impl_->InvalidateScreenLocked(before);
            impl_->InvalidateFromLocked(window, impl_->VisibleRectLocked(*w));
        }
    }
    // Sent after unlocking, WM_MOVE before WM_SIZE, with the clamped values in the parent's client
    // coordinates. A call that changes nothing sends neither.
    if (moved) SendMessage(window, WM_MOVE, 0, MakeLParam(r.left, r.top));
    if (resized) SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(r.Width(), r.Height()));
    return true;
}

Rect WindowSystem::GetWindowRect(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? impl_->ScreenRectLocked(*w) : Rect{};
}

Rect WindowSystem::GetClientRect(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    // Windows have no separate frame, so the client area is the whole window: (10, 20, 110, 70)
    // gives (0, 0, 100, 50).
    return w != nullptr ? Rect{0, 0, w->rect.Width(), w->rect.Height()} : Rect{};
}

Point WindowSystem::ClientToScreen(WindowHandle window, Point p) const {
    // With the window at screen position (40, 100), client point (5, 7) becomes (45, 107);
    // ScreenToClient subtracts the same offset.
    Rect r = GetWindowRect(window);
    return {p.x + r.left, p.y + r.top};
}

Point WindowSystem::ScreenToClient(WindowHandle window, Point p) const {
    Rect r = GetWindowRect(window);
    return {p.x - r.left, p.y - r.top};
}

WindowHandle WindowSystem::WindowFromPoint(Point screen) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->HitTestLocked(screen);
}

}  // namespace melodeck
