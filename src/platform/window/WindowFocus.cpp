// Enabling, capture, focus, activation, the foreground, finding windows and the menu
// bars of top-level windows.
#include <utility>

#include "platform/text/Text.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {

// Returns whether the window was disabled before the call, so false also stands for an unknown
// handle. WM_ENABLE goes out only when the state changes.
bool WindowSystem::EnableWindow(WindowHandle window, bool enable) {
    bool wasDisabled = false;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return false;
        wasDisabled = !w->Enabled();
        // Equal values mean a real change: enabling (true) a window that was disabled (true), or
        // disabling one that was not.
        if (enable == wasDisabled) {
            w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
        } else {
            return wasDisabled;
        }
        // A disabled window gives up the capture here without a WM_CAPTURECHANGED.
        if (!enable && impl_->capture == window) impl_->capture = 0;
    }
    // Sent after the locked scope ends, so the window procedure does not run while this call holds
    // the mutex. The other methods here send their messages the same way.
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr && w->Enabled();
}

// A result of 0 means either that nothing held the capture or that the handle is unknown, in which
// case the capture stays as it was.
WindowHandle WindowSystem::SetCapture(WindowHandle window) {
    WindowHandle previous = 0;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->FindLocked(window) == nullptr) return 0;
        previous = std::exchange(impl_->capture, window);
    }
    if (previous != 0 && previous != window) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<intptr_t>(window));
    }
    return previous;
}

bool WindowSystem::ReleaseCapture() {
    WindowHandle previous = 0;
    {
        std::lock_guard lock(impl_->mutex);
        previous = std::exchange(impl_->capture, 0);
    }
    if (previous != 0) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle WindowSystem::GetCapture() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->capture;
}

// A window of 0 takes the focus from everyone; an unknown handle returns 0 and changes nothing.
// The new focus is stored before the messages go out, so a WM_KILLFOCUS handler calling GetFocus
// no longer sees the window that is losing it.
WindowHandle WindowSystem::SetFocus(WindowHandle window) {
    WindowHandle previous = 0;
    {
        std::lock_guard lock(impl_->mutex);
        if (window != 0 && impl_->FindLocked(window) == nullptr) return 0;
        previous = std::exchange(impl_->focus, window);
    }
    if (previous == window) return previous;
    if (previous != 0) SendMessage(previous, WM_KILLFOCUS, static_cast<uintptr_t>(window), 0);
    if (window != 0) SendMessage(window, WM_SETFOCUS, static_cast<uintptr_t>(previous), 0);
    return previous;
}

WindowHandle WindowSystem::GetFocus() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->focus;
}

WindowHandle WindowSystem::GetActiveWindow() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->active;
}

WindowHandle WindowSystem::SetActiveWindow(WindowHandle window) {
    WindowHandle previous = GetActiveWindow();
    impl_->Activate(window, WA_ACTIVE);
    return previous;
}

// Makes a top-level window active, or none for 0; a child or unknown handle changes nothing. The
// previous window is told first, then the focus moves, then the new window gets WM_ACTIVATE with
// `state`. Outside the foreground both WM_ACTIVATE messages are left out, but the active window
// and the focus still change.
void WindowSystem::Impl::Activate(WindowHandle window, uintptr_t state) {
    WindowHandle previous = 0;
    bool focused = false;
    {
        std::lock_guard lock(mutex);
        if (window != 0) {
            WindowRecord* w = FindLocked(window);
            if (w == nullptr || w->IsChild()) return;
            // Comes before the test for an unchanged window, so activating the active window again
            // still raises it.
            BringToTopLocked(window);
        }
        previous = std::exchange(active, window);
        focused = InForegroundLocked();
    }
    if (previous == window) return;
    // The lock was released in between, so the previous window may be gone by now.
    if (focused && previous != 0 && self->IsWindow(previous)) {
        self->SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<intptr_t>(window));
    }
    if (window == 0) return;
    WindowHandle top = 0;
    {
        std::lock_guard lock(mutex);
        // Read only now, because the WM_ACTIVATE handler above may have moved the focus. If it
        // already lies inside the window, say in a child field, it stays there.
        top = TopLevelOfLocked(focus);
    }
    if (top != window) self->SetFocus(window);
    if (focused) self->SendMessage(window, WM_ACTIVATE, state, static_cast<intptr_t>(previous));
}

// Gives 0 while the application is not in the foreground, although GetActiveWindow may still name
// a window.
WindowHandle WindowSystem::GetForegroundWindow() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->InForegroundLocked() ? impl_->active : 0;
}

bool WindowSystem::SetForegroundWindow(WindowHandle window) {
    std::u16string remoteClass;
    {
        std::lock_guard lock(impl_->mutex);
        // The low bit set also brings up the owned windows; local handles are even.
        if (impl_->FindLocked(window) == nullptr && (window & 1) != 0 &&
            impl_->FindLocked(window & ~WindowHandle{1}) != nullptr) {
            window &= ~WindowHandle{1};
        }
        if (impl_->FindLocked(window) == nullptr) {
            auto it = impl_->remoteHandles.find(window);
            if (it == impl_->remoteHandles.end()) return false;
            remoteClass = it->second;
        }
    }
    // An empty class means a local window, as FindWindow records no remote window under an empty
    // name. The request waits for another process, so it is made without the lock.
    if (!remoteClass.empty()) {
        return impl_->remote &&
               impl_->remote->Request(remoteClass, RemoteRequest::Foreground, 0, 0, 0);
    }
    if (impl_->display) impl_->display->Raise();
    SetActiveWindow(window);
    // The same call SdlDisplay makes when the desktop gives it the focus, made here without
    // waiting for that event.
    InjectFocus(true);
    return true;
}

// Looks among this process's windows first, skipping those being destroyed, and then asks the
// process that publishes the class. A remote window is returned only if it answers the ping now,
// even when it has a handle from an earlier call.
WindowHandle WindowSystem::FindWindow(std::u16string_view className) const {
    std::u16string name(className);
    {
        std::lock_guard lock(impl_->mutex);
        for (auto it = impl_->topLevels.rbegin(); it != impl_->topLevels.rend(); ++it) {
            const WindowRecord& w = impl_->windows.at(*it);
            if (!w.destroying && text::EqualsNoCase(w.className, name)) return *it;
        }
    }
    if (!impl_->remote || name.empty()) return 0;
    if (!impl_->remote->Request(name, RemoteRequest::Ping, 0, 0, 0)) return 0;
    std::lock_guard lock(impl_->mutex);
    // Search and insertion share one lock, so a class keeps a single handle even when two threads
    // look for it at once.
    for (const auto& [handle, cls] : impl_->remoteHandles) {
        if (text::EqualsNoCase(cls, name)) return handle;
    }
    // Handles of other processes' windows come from their own range (odd numbers).
    WindowHandle handle = impl_->nextHandle + 1;
    // With nextHandle at 8 the remote window gets 9 and the counter moves to 12, so it stays even.
    impl_->nextHandle += 4;
    impl_->remoteHandles.emplace(handle, name);
    return handle;
}

std::vector<int> WindowSystem::RemoteWindowProcesses() const {
    return impl_->remote ? impl_->remote->PeerProcesses() : std::vector<int>{};
}

// Tells that FindWindow gave out this handle, not that the other process still runs.
bool WindowSystem::IsRemoteWindow(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->remoteHandles.count(window) != 0;
}

// Stores the bare pointer, so the bar must outlive its entry; passing null removes the entry. The
// owner handle is not checked.
void WindowSystem::SetMenuBar(WindowHandle owner, MenuBar* bar) {
    std::lock_guard lock(impl_->mutex);
    if (bar == nullptr) {
        impl_->menuBars.erase(owner);
    } else {
        impl_->menuBars[owner] = bar;
    }
}

MenuBar* WindowSystem::GetMenuBar(WindowHandle owner) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->menuBars.find(owner);
    return it != impl_->menuBars.end() ? it->second : nullptr;
}

}  // namespace melodeck
