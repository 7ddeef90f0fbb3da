// Messages: posting, sending, the pump, modal loops, timers, registered messages and
// the default procedure.
#include <cstdio>

#include "platform/clock/Clock.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/window/Beep.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {
namespace {

// Waits are cut into slices this long when the clock is not the real one, so that a
// manual clock's Advance is seen soon.
constexpr uint32_t kManualClockSliceMs = 5;
// Bounds one PumpMessages call, which would otherwise go on as long as handlers keep posting or a
// timer is due at every round.
constexpr int kMaxPumpRounds = 100000;

// The signed difference stays right when the 32-bit tick wraps: due 0xFFFFFFF0 and now 0x10 differ
// by 32, so the timer is due. This holds while the two are less than 2^31 ms apart, about 24 days.
bool IsDue(uint32_t due, uint32_t now) {
    return static_cast<int32_t>(now - due) >= 0;
}

}  // namespace

// A message for a window of this process is queued. Window 0 is accepted only with an internal
// message, and a handle that stands for a window elsewhere is passed on by its class name.
// Anything else gives false.
bool WindowSystem::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
    std::u16string remoteClass;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->shuttingDown) return false;
        if (impl_->FindLocked(window) != nullptr || (window == 0 && IsInternalMessage(message))) {
            // A full queue refuses the new message and keeps the old ones, so their order stays
            // intact.
            if (impl_->posted.size() >= kMaxQueuedMessages) {
                diag::Report("WindowSystem::PostMessage: queue full, 0x%x dropped", message);
                return false;
            }
            // The time is that of posting. RouteInput copies it into the routed message, so a
            // window sees when the input arrived, not when it was taken.
            impl_->posted.push_back({window, message, wParam, lParam, impl_->clock->TickCount()});
            impl_->Wake();
            return true;
        }
        auto it = impl_->remoteHandles.find(window);
        if (it == impl_->remoteHandles.end()) return false;
        // Copied so that the request below can run without holding the mutex.
        remoteClass = it->second;
    }
    if (!impl_->remote || !RemoteWindows::IsAllowed(message)) return false;
    return impl_->remote->Request(remoteClass, RemoteRequest::Post, message, wParam,
                                  static_cast<int64_t>(lParam));
}

// Takes one of three ways: a remote window gets a request, a call on the UI thread runs the
// procedure directly, and a call on another thread is queued and waits until the UI thread has
// handled it.
intptr_t WindowSystem::SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam) {
    WindowProcedure* procedure = nullptr;
    std::u16string remoteClass;
    {
        std::lock_guard lock(impl_->mutex);
        const WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) {
            auto it = impl_->remoteHandles.find(window);
            if (it == impl_->remoteHandles.end()) return 0;
            remoteClass = it->second;
        } else {
            // Only the pointer is fetched under the mutex. The procedure runs without it, since
            // handlers call back into methods that lock it.
            procedure = w->procedure;
        }
    }
    if (!remoteClass.empty()) {
        intptr_t result = 0;
        // Without a remote link, or for a message that may not cross over, the answer is 0.
        if (!impl_->remote || !RemoteWindows::IsAllowed(message)) return 0;
        impl_->remote->Request(remoteClass, RemoteRequest::Send, message, wParam,
                               static_cast<int64_t>(lParam), &result);
        return result;
    }
    if (IsUiThread()) {
        if (procedure != nullptr) return procedure->WindowProc(window, message, wParam, lParam);
        return DefWindowProc(window, message, wParam, lParam);
    }
    // Another thread: the UI thread handles it while it pumps; wait for the result.
    SentMessage sent;
    // This record lives on the stack of the waiting thread while the queue holds a pointer to it,
    // so the function must not return after queuing it until done is set.
    sent.message = {window, message, wParam, lParam, impl_->clock->TickCount()};
    std::unique_lock lock(impl_->mutex);
    if (impl_->shuttingDown) return 0;
    impl_->sent.push_back(&sent);
    impl_->Wake();
    // The mutex is free while this waits. The condition is needed because every finished message
    // wakes all waiting senders, and only one of them has its answer.
    impl_->sentDone.wait(lock, [&] { return sent.done; });
    return sent.result;
}

// Quitting is a flag and not a queued message: TakeMessage reports it only when the posted queue
// is empty, so messages posted earlier are still handled. A second call replaces the exit code.
void WindowSystem::PostQuitMessage(int exitCode) {
    std::lock_guard lock(impl_->mutex);
    impl_->quitPosted = true;
    impl_->quitCode = exitCode;
    impl_->Wake();
}

// Has to run on the UI thread: there SendMessage calls the procedure directly, while on another
// thread it would queue the message again and wait for itself.
void WindowSystem::Impl::ProcessSent() {
    while (true) {
        SentMessage* next = nullptr;
        {
            std::lock_guard lock(mutex);
            if (sent.empty()) return;
            next = sent.front();
            // Taken off before it is handled, since the handler may pump messages itself and would
            // otherwise meet the same entry again.
            sent.pop_front();
        }
        const Message& m = next->message;
        intptr_t result = self->SendMessage(m.window, m.message, m.wParam, m.lParam);
        {
            std::lock_guard lock(mutex);
            next->result = result;
            // Once this is set and the mutex released, the sender may return and its record is
            // gone; next must not be touched after this block.
            next->done = true;
        }
        sentDone.notify_all();
    }
}

// The order here is the priority: messages sent from other threads, then posted ones and input,
// then quit, then painting, then timers. With a paint and a timer both pending, WM_PAINT comes
// first, so timers wait until the windows are painted. Returns false when there is nothing to
// take.
bool WindowSystem::Impl::TakeMessage(Message* msg, bool remove) {
    ProcessSent();
    if (display) display->Poll(*self);
    while (true) {
        Message input;
        {
            std::lock_guard lock(mutex);
            if (posted.empty()) break;
            if (!IsInternalMessage(posted.front().message)) {
                *msg = posted.front();
                if (remove) posted.pop_front();
                return true;
            }
            // Input is routed when it is taken, so it goes to the window that has the
            // focus by then.
            input = posted.front();
            posted.pop_front();
        }
        Message routed;
        // Input that was handled or dropped gives the caller nothing, so the loop looks at the
        // next message.
        if (!RouteInput(input, &routed)) continue;
        if (!remove) {
            // A peek has already taken the input out, so the routed message goes back to the front
            // in its place. The next call then finds an ordinary window message and does not route
            // it a second time.
            std::lock_guard lock(mutex);
            posted.push_front(routed);
        }
        *msg = routed;
        return true;
    }
    std::lock_guard lock(mutex);
    uint32_t now = clock->TickCount();
    if (quitPosted) {
        *msg = {0, WM_QUIT, static_cast<uintptr_t>(quitCode), 0, now};
        // A peek that does not remove leaves the quit pending.
        if (remove) quitPosted = false;
        return true;
    }
    // Nothing is painted while the desktop window is not shown: it all waits for the
    // window to come back.
    for (WindowHandle h : desktopShown ? PaintOrderLocked() : std::vector<WindowHandle>{}) {
        WindowRecord& w = windows.at(h);
        // WM_PAINT is not stored anywhere: it is made up as long as the window has something to
        // update, whatever remove says. It stops when painting or validating has emptied the
        // region.
        if (!w.update.IsEmpty()) {
            *msg = {h, WM_PAINT, 0, 0, now};
            return true;
        }
    }
    auto best = timers.end();
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (!IsDue(it->second.due, now)) continue;
        // Of all timers that are due the one waiting longest wins, so a fast timer cannot keep a
        // slow one from its turn: at 120, a timer due at 90 goes before one due at 100.
        if (best == timers.end() || static_cast<int32_t>(it->second.due - best->second.due) < 0) {
            best = it;
        }
    }
    if (best != timers.end()) {
        *msg = {best->first.first, WM_TIMER, best->first.second, 0, now};
        // The next turn counts from now, so missed ones are not made up: with a period of 100, a
        // timer due at 1000 but taken at 1350 is next due at 1450.
        if (remove) best->second.due = now + best->second.period;
        return true;
    }
    return false;
}

void WindowSystem::Impl::WaitForWork() {
    // Without a timer the loop sleeps until something wakes it: an idle screen costs
    // nothing.
    uint32_t timeout = kWaitForever;
    {
        std::lock_guard lock(mutex);
        // Work may have come in since TakeMessage looked, so it is checked again before sleeping.
        if (!sent.empty() || !posted.empty() || quitPosted) return;
        uint32_t now = clock->TickCount();
        for (const auto& [key, timer] : timers) {
            int32_t left = static_cast<int32_t>(timer.due - now);
            // The nearest timer sets the wait: 30 and 80 ms left give 30. One that is overdue
            // counts as 0, and the function returns without waiting.
            timeout = std::min<uint32_t>(timeout, left > 0 ? static_cast<uint32_t>(left) : 0);
        }
    }
    if (!systemClock) timeout = std::min(timeout, kManualClockSliceMs);
    if (timeout == 0) return;
    if (display) display->Wait(timeout);
}

bool WindowSystem::GetMessage(Message* msg) {
    // The screen is presented only when there is nothing left to take, so the changes made by a
    // run of messages reach the display together.
    while (!impl_->TakeMessage(msg, true)) {
        impl_->Present();
        impl_->WaitForWork();
    }
    return msg->message != WM_QUIT;
}

bool WindowSystem::PeekMessage(Message* msg, bool remove) {
    return impl_->TakeMessage(msg, remove);
}

intptr_t WindowSystem::DispatchMessage(const Message& msg) {
    if (msg.window == 0 || msg.message == WM_QUIT) return 0;
    if (msg.message != WM_PAINT)
        return SendMessage(msg.window, msg.message, msg.wParam, msg.lParam);
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(msg.window);
        if (w == nullptr) return 0;
        // PaintContext sets this when the handler starts to paint; the test after the call relies
        // on it being cleared here.
        w->paintBegun = false;
    }
    intptr_t result = SendMessage(msg.window, WM_PAINT, 0, 0);
    // A handler that never began painting would get WM_PAINT forever.
    std::lock_guard lock(impl_->mutex);
    // Looked up again because the handler may have destroyed the window.
    WindowRecord* w = impl_->FindLocked(msg.window);
    if (w != nullptr && !w->paintBegun) w->update.Clear();
    return result;
}

int WindowSystem::RunMessageLoop() {
    Message msg;
    while (GetMessage(&msg)) DispatchMessage(msg);
    // The loop ends only on WM_QUIT, whose wParam carries the exit code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

// Handles what is pending and returns without waiting for more. False means a quit was met.
bool WindowSystem::PumpMessages() {
    Message msg;
    for (int round = 0; round < kMaxPumpRounds && PeekMessage(&msg, true); ++round) {
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT cleared the flag, so it is set again for the outer loop, which has to
            // end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchMessage(msg);
    }
    impl_->Present();
    return true;
}

// Runs a loop inside a handler until done says so, which gives true, or until a quit comes, which
// gives false. The test is repeated before each message, so nothing more is taken once the loop is
// finished.
bool WindowSystem::RunModalLoop(const std::function<bool()>& done) {
    Message msg;
    while (!done()) {
        // Input the window system handles itself (a soft key) and messages sent from
        // other threads leave nothing to take, yet they may have ended the loop.
        if (!impl_->TakeMessage(&msg, true)) {
            if (done()) break;
            impl_->Present();
            impl_->WaitForWork();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // Put back so that every loop around this one sees the quit as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchMessage(msg);
    }
    return true;
}

uint32_t WindowSystem::RegisterWindowMessage(std::u16string_view name) {
    return impl_->names->Register(name);
}

intptr_t WindowSystem::DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam) {
    switch (message) {
        case WM_MOUSEWHEEL: {
            // A child that does not scroll hands the wheel to its parent.
            const WindowHandle parent = (GetStyle(window) & WS_CHILD) ? GetParent(window) : 0;
            // A parent that does not handle the wheel ends up here again, so the message climbs
            // until a window takes it or the top level gives 0.
            return parent != 0 ? SendMessage(parent, message, wParam, lParam) : 0;
        }
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_PAINT: {
            // Building the context and letting it go is enough: it takes one part off the update
            // region, and on leaving it draws the scroll bar if the window has one.
            PaintContext paint(*this, window);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            return 0;
    }
}

uintptr_t WindowSystem::SetTimer(WindowHandle window, uintptr_t id, uint32_t periodMs) {
    std::lock_guard lock(impl_->mutex);
    // An id of 0 is refused because 0 is the answer for failure.
    if (id == 0 || impl_->FindLocked(window) == nullptr) return 0;
    // A period of 0 would leave the timer due again at the moment it was taken.
    uint32_t period = std::max<uint32_t>(periodMs, 1);
    // The same window and id again replaces the period and starts the time afresh.
    impl_->timers[{window, id}] = {period, impl_->clock->TickCount() + period};
    // A loop that is asleep worked out its wait without this timer and has to do it again.
    impl_->Wake();
    return id;
}

bool WindowSystem::KillTimer(WindowHandle window, uintptr_t id) {
    std::lock_guard lock(impl_->mutex);
    return impl_->timers.erase({window, id}) != 0;
}

void WindowSystem::MessageBeep(uint32_t type) {
    std::function<void(uint32_t)> handler;
    bool audio = false;
    {
        std::lock_guard lock(impl_->mutex);
        // Copied so that it is called without the mutex and may itself use the window system. When
        // a handler is set, the built-in beep is not played.
        handler = impl_->beepHandler;
        audio = impl_->display && impl_->display->HasAudio();
    }
    if (handler) {
        handler(type);
    } else if (audio) {
        PlayBeep(type);
    }
}

void WindowSystem::SetBeepHandler(std::function<void(uint32_t type)> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->beepHandler = std::move(handler);
}

void WindowSystem::SetWaitCursor(bool on) {
    bool changed = false;
    bool now = false;
    {
        std::lock_guard lock(impl_->mutex);
        bool before = impl_->waitCursor > 0;
        // Calls nest: after on, on, off the cursor still shows. Only the steps between 0 and 1 go
        // on to the display and redraw the screen.
        impl_->waitCursor = std::max(0, impl_->waitCursor + (on ? 1 : -1));
        now = impl_->waitCursor > 0;
        changed = before != now;
    }
    if (!changed) return;
    if (impl_->display) impl_->display->SetWaitCursor(now);
    // Shown at once: the wait cursor comes before work that blocks the loop.
    {
        std::lock_guard lock(impl_->mutex);
        // The busy mark is not part of the screen bitmap, so nothing counts as changed by itself,
        // and Present would return without drawing or removing it.
        impl_->WholeScreenChangedLocked();
    }
    if (IsUiThread()) impl_->Present();
}

void WindowSystem::SetTheme(const ToolkitTheme& theme) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->theme = theme;
    }
    if (impl_->display) impl_->display->SetBorderColour(theme.desktop);
    // Done after the mutex is released, because InvalidateRect takes it for each window.
    for (WindowHandle window : EnumTopLevelWindows()) InvalidateRect(window);
}

const ToolkitTheme& WindowSystem::Theme() const {
    return impl_->theme;
}

void WindowSystem::SetLanguage(uint16_t language) {
    impl_->language = language;
}

uint16_t WindowSystem::Language() const {
    return impl_->language;
}

bool WindowSystem::IsWaitCursor() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->waitCursor > 0;
}

}  // namespace melodeck
