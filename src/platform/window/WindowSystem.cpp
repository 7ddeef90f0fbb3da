// Windows: creation, destruction, the tree, visibility, geometry, enabling, capture,
// focus and activation.
#include "platform/window/WindowSystem.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/canvas/BitmapCanvas.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {
namespace {

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}
// The live window systems, newest last; guarded by CurrentMutex().
std::vector<WindowSystem*>& Live() {
    static std::vector<WindowSystem*> live;
    return live;
}

std::string DefaultRuntimeDir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && *xdg != '\0') return xdg;
    return "/tmp/melodeck-" + std::to_string(getuid());
}

// Whether a top-level window is published to other processes.
bool IsPublishable(const WindowRecord& w) {
    return !w.IsChild() && w.owner == 0 && !w.className.empty() &&
           (w.exStyle & WS_EX_NOACTIVATE) == 0;
}

}  // namespace

WindowSystem::WindowSystem(const WindowSystemOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->options.scale = std::clamp(options.scale, 1, 4);
    impl_->clock = options.clock != nullptr ? options.clock : &Clock::Default();
    impl_->systemClock = dynamic_cast<SystemClock*>(impl_->clock) != nullptr;
    impl_->uiThread = std::this_thread::get_id();
    impl_->self = this;
    impl_->screenSize =
        options.landscape ? Size{kScreenLong, kScreenShort} : Size{kScreenShort, kScreenLong};
    impl_->screen = Bitmap(impl_->screenSize.width, impl_->screenSize.height, 0);
    if (impl_->options.runtimeDir.empty()) impl_->options.runtimeDir = DefaultRuntimeDir();
    impl_->names = std::make_unique<MessageNames>(impl_->options.runtimeDir);
    std::lock_guard lock(CurrentMutex());
    Live().push_back(this);
}

WindowSystem::~WindowSystem() {
    {
        std::lock_guard lock(CurrentMutex());
        std::erase(Live(), this);
    }
    {
        // Senders on other threads (the remote listener among them) stop waiting.
        std::lock_guard lock(impl_->mutex);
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

bool WindowSystem::Start(std::string* error) {
    impl_->display =
        impl_->options.display == DisplayKind::Sdl ? MakeSdlDisplay() : MakeHeadlessDisplay();
    if (!impl_->display->Open(impl_->screenSize, impl_->options.scale, impl_->options.desktopTitle,
                              error)) {
        impl_->display = MakeHeadlessDisplay();
        return false;
    }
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

WindowSystem* WindowSystem::Current() {
    std::lock_guard lock(CurrentMutex());
    return Live().empty() ? nullptr : Live().back();
}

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
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

const WindowRecord* WindowSystem::Impl::FindLocked(WindowHandle window) const {
    auto it = windows.find(window);
    return it == windows.end() ? nullptr : &it->second;
}

Rect WindowSystem::Impl::ScreenRectLocked(const WindowRecord& w) const {
    Rect r = w.rect;
    for (const WindowRecord* p = w.IsChild() ? FindLocked(w.parent) : nullptr; p != nullptr;
         p = p->IsChild() ? FindLocked(p->parent) : nullptr) {
        r = r.Offset(p->rect.left, p->rect.top);
    }
    return r;
}

bool WindowSystem::Impl::IsVisibleLocked(const WindowRecord& w) const {
    for (const WindowRecord* p = &w; p != nullptr;
         p = p->IsChild() ? FindLocked(p->parent) : nullptr) {
        if (!p->Visible()) return false;
    }
    return true;
}

Rect WindowSystem::Impl::VisibleRectLocked(const WindowRecord& w) const {
    if (!IsVisibleLocked(w)) return {};
    Rect r = ScreenRectLocked(w);
    for (const WindowRecord* p = w.IsChild() ? FindLocked(w.parent) : nullptr; p != nullptr;
         p = p->IsChild() ? FindLocked(p->parent) : nullptr) {
        r = r.Intersect(ScreenRectLocked(*p));
    }
    return r.Intersect({0, 0, screenSize.width, screenSize.height});
}

WindowHandle WindowSystem::Impl::TopLevelOfLocked(WindowHandle window) const {
    const WindowRecord* w = FindLocked(window);
    while (w != nullptr && w->IsChild()) w = FindLocked(w->parent);
    return w != nullptr ? w->handle : 0;
}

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
        w.update = w.update.Union(part.Offset(-origin.left, -origin.top));
    }
    Wake();
}

void WindowSystem::Impl::InvalidateScreenLocked(const Rect& screenRect) {
    Rect r = screenRect.Intersect({0, 0, screenSize.width, screenSize.height});
    if (r.IsEmpty()) return;
    // What no window covers any more shows black; the fill happens under the screen
    // lock before the next drawing (ApplyBlackoutsLocked).
    blackouts.push_back(r);
    screenDirty = true;
    InvalidateFromLocked(0, r);
}

void WindowSystem::Impl::ApplyBlackoutsLocked() {
    if (blackouts.empty()) return;
    BitmapCanvas canvas(screen);
    for (const Rect& r : blackouts) canvas.Fill(r, 0);
    blackouts.clear();
}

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
    for (WindowHandle h : topLevels) {
        if (windows.at(h).owner == window) owned.push_back(h);
    }
    for (WindowHandle h : owned) BringToTopLocked(h);
    InvalidateFromLocked(window, VisibleRectLocked(*w));
}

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
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const WindowRecord& w = windows.at(*it);
        if (VisibleRectLocked(w).Contains(p)) return *it;
    }
    return 0;
}

void WindowSystem::Impl::Wake() {
    if (display) display->Wake();
}

// ---------------------------------------------------------------------------------
// Windows

WindowHandle WindowSystem::CreateWindow(const WindowCreateInfo& info) {
    WindowHandle handle = 0;
    bool publish = false;
    {
        std::lock_guard lock(impl_->mutex);
        bool child = (info.style & WS_CHILD) != 0;
        if (child && impl_->FindLocked(info.parent) == nullptr) return 0;
        if (!child && info.parent != 0 && impl_->FindLocked(info.parent) == nullptr) return 0;
        handle = impl_->nextHandle;
        impl_->nextHandle += 4;
        WindowRecord w;
        w.handle = handle;
        w.className = info.className;
        w.title = text::Cut(info.title);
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
    if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<intptr_t>(&info)) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    if (!IsWindow(handle)) return 0;
    Rect client = GetClientRect(handle);
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MakeLParam(client.Width(), client.Height()));
    if (publish && impl_->remote) {
        std::u16string className;
        {
            std::lock_guard lock(impl_->mutex);
            className = impl_->windows.at(handle).className;
        }
        if (!impl_->remote->IsPublished(className)) impl_->remote->Publish(className);
    }
    if (info.style & WS_VISIBLE) {
        ShowWindow(handle, (info.exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
    }
    return handle;
}

bool WindowSystem::DestroyWindow(WindowHandle window) {
    std::vector<WindowHandle> owned;
    std::vector<WindowHandle> children;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr || w->destroying) return false;
        w->destroying = true;
        for (WindowHandle h : impl_->topLevels) {
            if (impl_->windows.at(h).owner == window) owned.push_back(h);
        }
        children = w->children;
    }
    for (WindowHandle h : owned) DestroyWindow(h);
    if (GetCapture() == window) ReleaseCapture();
    SendMessage(window, WM_DESTROY, 0, 0);
    for (WindowHandle h : children) DestroyWindow(h);

    bool wasActive = false;
    std::u16string unpublish;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return true;
        Rect covered = impl_->VisibleRectLocked(*w);
        for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
            it = it->first.first == window ? impl_->timers.erase(it) : std::next(it);
        }
        if (w->IsChild()) {
            if (WindowRecord* p = impl_->FindLocked(w->parent)) {
                std::erase(p->children, window);
            }
        } else {
            std::erase(impl_->topLevels, window);
            if (IsPublishable(*w)) {
                bool another = false;
                for (WindowHandle h : impl_->topLevels) {
                    const WindowRecord& o = impl_->windows.at(h);
                    if (IsPublishable(o) && text::EqualsNoCase(o.className, w->className)) {
                        another = true;
                    }
                }
                if (!another) unpublish = w->className;
            }
        }
        impl_->menuBars.erase(window);
        if (impl_->focus == window) impl_->focus = 0;
        if (impl_->capture == window) impl_->capture = 0;
        if (impl_->stylusTarget == window) impl_->stylusTarget = 0;
        wasActive = impl_->active == window;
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
    InvalidateRect(window);
    return true;
}

WindowHandle WindowSystem::GetParent(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    if (w == nullptr) return 0;
    return w->IsChild() ? w->parent : w->owner;
}

std::vector<WindowHandle> WindowSystem::GetChildren(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->children : std::vector<WindowHandle>{};
}

WindowHandle WindowSystem::GetDlgItem(WindowHandle parent, uint32_t id) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(parent);
    if (w == nullptr) return 0;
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
    return {impl_->topLevels.rbegin(), impl_->topLevels.rend()};
}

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
            InjectFocus(false);
        }
        return wasVisible;
    }
    bool show = command != SW_HIDE;
    if (show != wasVisible) {
        {
            std::lock_guard lock(impl_->mutex);
            WindowRecord* w = impl_->FindLocked(window);
            if (w == nullptr) return false;
            if (show) {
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
            w->coversScreen = r == Rect{0, 0, impl_->screenSize.width, impl_->screenSize.height};
        }
        if ((resized || moved) && repaint) {
            impl_->InvalidateScreenLocked(before);
            impl_->InvalidateFromLocked(window, impl_->VisibleRectLocked(*w));
        }
    }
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
    return w != nullptr ? Rect{0, 0, w->rect.Width(), w->rect.Height()} : Rect{};
}

Point WindowSystem::ClientToScreen(WindowHandle window, Point p) const {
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

bool WindowSystem::EnableWindow(WindowHandle window, bool enable) {
    bool wasDisabled = false;
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return false;
        wasDisabled = !w->Enabled();
        if (enable == wasDisabled) {
            w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
        } else {
            return wasDisabled;
        }
        if (!enable && impl_->capture == window) impl_->capture = 0;
    }
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr && w->Enabled();
}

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

void WindowSystem::Impl::Activate(WindowHandle window, uintptr_t state) {
    WindowHandle previous = 0;
    bool focused = false;
    {
        std::lock_guard lock(mutex);
        if (window != 0) {
            WindowRecord* w = FindLocked(window);
            if (w == nullptr || w->IsChild()) return;
            BringToTopLocked(window);
        }
        previous = std::exchange(active, window);
        focused = desktopFocused;
    }
    if (previous == window) return;
    if (focused && previous != 0 && self->IsWindow(previous)) {
        self->SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<intptr_t>(window));
    }
    if (window == 0) return;
    WindowHandle top = 0;
    {
        std::lock_guard lock(mutex);
        top = TopLevelOfLocked(focus);
    }
    if (top != window) self->SetFocus(window);
    if (focused) self->SendMessage(window, WM_ACTIVATE, state, static_cast<intptr_t>(previous));
}

WindowHandle WindowSystem::GetForegroundWindow() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->desktopFocused ? impl_->active : 0;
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
    if (!remoteClass.empty()) {
        return impl_->remote &&
               impl_->remote->Request(remoteClass, RemoteRequest::Foreground, 0, 0, 0);
    }
    if (impl_->display) impl_->display->Raise();
    SetActiveWindow(window);
    InjectFocus(true);
    return true;
}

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
    for (const auto& [handle, cls] : impl_->remoteHandles) {
        if (text::EqualsNoCase(cls, name)) return handle;
    }
    // Handles of other processes' windows come from their own range (odd numbers).
    WindowHandle handle = impl_->nextHandle + 1;
    impl_->nextHandle += 4;
    impl_->remoteHandles.emplace(handle, name);
    return handle;
}

bool WindowSystem::IsRemoteWindow(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->remoteHandles.count(window) != 0;
}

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
