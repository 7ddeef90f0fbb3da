// Painting: update rectangles, paint contexts on the screen bitmap, direct drawing,
// the scroll bar indicator, presenting, turning the screen and screenshots.
#include "platform/canvas/BitmapCanvas.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {
namespace {

// The thumb of a scroll bar of height h, or an empty rectangle when nothing scrolls.
Rect ThumbRect(const ScrollInfo& s, int width, int height) {
    // Both ends belong to the range, so 0 to 99 counts as 100.
    int range = s.maximum - s.minimum + 1;
    if (range <= 0 || s.page <= 0 || s.page >= range || height <= 0) return {};
    // With a height of 200, a range of 0 to 99 and a page of 20 the thumb is 40 high and has 160
    // to travel over 80 steps, so position 20 puts its top at 40. It is kept at least 8 pixels
    // high for very long ranges.
    int thumb = std::max(8, height * s.page / range);
    int travel = height - thumb;
    int span = range - s.page;
    int pos = std::clamp(s.position - s.minimum, 0, span);
    int top = span > 0 ? travel * pos / span : 0;
    return {width - kScrollBarWidth, top, width, top + thumb};
}

}  // namespace

// The lock on the screen is a member, so it lasts as long as the context: nobody presents or
// replaces the bitmap from another thread while the window paints. The screen mutex is taken
// before the state mutex here and everywhere else both are held; the opposite order could
// deadlock.
PaintContext::PaintContext(WindowSystem& system, WindowHandle window)
    : system_(system), window_(window), screenLock_(system.impl_->screenMutex) {
    auto& impl = *system.impl_;
    Point origin;
    Rect limit;
    {
        std::lock_guard lock(impl.mutex);
        impl.ApplyBlackoutsLocked();
        WindowRecord* w = impl.FindLocked(window);
        if (w != nullptr) {
            Rect screenRect = impl.ScreenRectLocked(*w);
            origin = {screenRect.left, screenRect.top};
            // One part of the update region at a time: the window gets WM_PAINT again for
            // the next part, so parts far apart are drawn alone.
            rect_ = w->update.TakePart();
            erase_ = w->erase;
            // The erase flag outlives each part but the last, so every part of the region is told
            // to erase and not just the first.
            if (w->update.IsEmpty()) w->erase = false;
            w->paintBegun = true;
            scrollBar_ = w->hasScroll && (w->style & WS_VSCROLL) != 0;
            scroll_ = w->scroll;
            size_ = {w->rect.Width(), w->rect.Height()};
            // The update part is in window coordinates and the limit in screen coordinates: a part
            // (0, 0, 20, 20) of a window at (100, 50) becomes (100, 50, 120, 70), then is cut to
            // what is visible.
            limit = impl.VisibleRectLocked(*w).Intersect(rect_.Offset(origin.x, origin.y));
            // Marked as changed before anything is drawn, which works because Present needs the
            // screen lock held here.
            impl.ScreenChangedLocked(limit);
        }
    }
    // For an unknown window the limit stays empty, yet the handler still gets a canvas to call.
    canvas_ = std::make_unique<BitmapCanvas>(impl.screen, origin, limit);
}

PaintContext::~PaintContext() {
    // The scroll bar indicator is drawn over what the window painted.
    if (!scrollBar_) return;
    // Works from the scroll values and size copied at the start, so the state mutex is not needed,
    // and a change made while painting shows at the next paint.
    Rect thumb = ThumbRect(scroll_, size_.width, size_.height);
    if (thumb.IsEmpty()) return;
    const ToolkitTheme& theme = system_.Theme();
    canvas_->Fill({size_.width - kScrollBarWidth, 0, size_.width, size_.height}, theme.scrollTrack);
    canvas_->Fill(thumb, theme.scrollThumb);
}

Canvas& PaintContext::canvas() {
    return *canvas_;
}

bool WindowSystem::InvalidateRect(WindowHandle window, const Rect* rect, bool erase) {
    std::lock_guard lock(impl_->mutex);
    WindowRecord* w = impl_->FindLocked(window);
    if (w == nullptr) return false;
    Rect screenRect = impl_->ScreenRectLocked(*w);
    // The caller's rectangle is in window coordinates, and a null one means the whole window. Only
    // the part that can be seen is passed on, so a covered window collects no painting work.
    Rect part = rect != nullptr ? rect->Offset(screenRect.left, screenRect.top) : screenRect;
    // Only ever switched on here: a later call without erase does not cancel an erase already
    // asked for.
    if (erase) w->erase = true;
    impl_->InvalidateFromLocked(window, part.Intersect(impl_->VisibleRectLocked(*w)));
    return true;
}

bool WindowSystem::ValidateRect(WindowHandle window, const Rect* rect) {
    std::lock_guard lock(impl_->mutex);
    WindowRecord* w = impl_->FindLocked(window);
    if (w == nullptr) return false;
    // Validating drops the parts of the update region it covers.
    if (rect == nullptr) {
        w->update.Clear();
    } else {
        w->update.RemoveInside(*rect);
    }
    return true;
}

Rect WindowSystem::GetUpdateRect(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->update.Bounds() : Rect{};
}

// Paints the window and whatever follows it in paint order, if it has updates pending. The handles
// are collected first and painted after the mutex is released, because the handlers need it.
bool WindowSystem::UpdateWindow(WindowHandle window) {
    std::vector<WindowHandle> pending;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->FindLocked(window) == nullptr) return false;
        bool reached = false;
        for (WindowHandle h : impl_->PaintOrderLocked()) {
            if (h == window) reached = true;
            if (reached && !impl_->windows.at(h).update.IsEmpty()) pending.push_back(h);
        }
    }
    for (WindowHandle h : pending) impl_->PaintAllParts(h);
    return true;
}

void WindowSystem::UpdateAll() {
    std::vector<WindowHandle> pending;
    {
        std::lock_guard lock(impl_->mutex);
        for (WindowHandle h : impl_->PaintOrderLocked()) {
            if (!impl_->windows.at(h).update.IsEmpty()) pending.push_back(h);
        }
        // Makes Present send the whole screen even when no window had anything to paint.
        impl_->WholeScreenChangedLocked();
    }
    for (WindowHandle h : pending) impl_->PaintAllParts(h);
    if (IsUiThread()) impl_->Present();
}

void WindowSystem::Impl::PaintAllParts(WindowHandle window) {
    // Each WM_PAINT takes one part; a handler that adds parts while it paints cannot keep
    // this going for ever.
    for (std::size_t round = 0; round <= ScreenRegion::kMaxParts; ++round) {
        {
            std::lock_guard lock(mutex);
            const WindowRecord* w = FindLocked(window);
            // Looked up anew each round, since the handler may have destroyed the window.
            if (w == nullptr || w->update.IsEmpty()) return;
        }
        // Goes through DispatchMessage and not SendMessage, because that one empties the region of
        // a window whose handler never begins to paint.
        self->DispatchMessage({window, WM_PAINT, 0, 0, 0});
    }
}

// Draws outside WM_PAINT. The callback runs with the screen locked but the state mutex free, gets
// a canvas in window coordinates, and returns the rectangles it changed. False means it was not
// called: the window is unknown or has no visible part, or the desktop window is not shown.
bool WindowSystem::DrawDirect(WindowHandle window,
                              const std::function<std::vector<Rect>(Canvas&)>& draw) {
    std::lock_guard screenLock(impl_->screenMutex);
    Point origin;
    Rect limit;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ApplyBlackoutsLocked();
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr || !impl_->desktopShown) return false;
        limit = impl_->VisibleRectLocked(*w);
        if (limit.IsEmpty()) return false;
        Rect r = impl_->ScreenRectLocked(*w);
        origin = {r.left, r.top};
    }
    BitmapCanvas canvas(impl_->screen, origin, limit);
    const std::vector<Rect> changed = draw(canvas);
    if (changed.empty()) return true;
    std::lock_guard lock(impl_->mutex);
    for (const Rect& part : changed) {
        // Only what the callback reports is presented; pixels it changed without saying so stay
        // unseen until something else covers that area.
        impl_->ScreenChangedLocked(part.Offset(origin.x, origin.y).Intersect(limit));
    }
    // A sleeping loop has to wake up to present the result.
    impl_->Wake();
    return true;
}

bool WindowSystem::SetScrollInfo(WindowHandle window, const ScrollInfo& info, bool redraw) {
    {
        std::lock_guard lock(impl_->mutex);
        WindowRecord* w = impl_->FindLocked(window);
        if (w == nullptr) return false;
        w->hasScroll = true;
        w->scroll = info;
    }
    if (redraw) {
        // Only the strip at the right edge is redrawn, as the content is the window's own
        // business. This waits until the mutex is released, since both calls take it.
        Rect client = GetClientRect(window);
        Rect strip{client.right - kScrollBarWidth, 0, client.right, client.bottom};
        InvalidateRect(window, &strip);
    }
    return true;
}

ScrollInfo WindowSystem::GetScrollInfo(WindowHandle window) const {
    std::lock_guard lock(impl_->mutex);
    const WindowRecord* w = impl_->FindLocked(window);
    return w != nullptr ? w->scroll : ScrollInfo{};
}

uint64_t WindowSystem::PresentCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->presents;
}

std::vector<Rect> WindowSystem::LastPresented() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastPresented;
}

void WindowSystem::Impl::Present() {
    std::lock_guard screenLock(screenMutex);
    bool busy = false;
    Colour mark = 0, dots = 0;
    std::vector<Rect> changed;
    {
        std::lock_guard lock(mutex);
        // What changed while the desktop window was away is shown when it is back.
        if (screenChanged.IsEmpty() || !desktopShown) return;
        // Copied and cleared in one locked step, so a change made from now on goes into the next
        // Present and is not lost.
        changed = screenChanged.Parts();
        screenChanged.Clear();
        ApplyBlackoutsLocked();
        busy = waitCursor > 0;
        mark = theme.bar;
        dots = theme.barText;
        // The wait cursor's mark comes and goes over the whole screen.
        if (busy || busyShown) changed = {screen.Bounds()};
        // Remembers that the mark is on the display. The first Present after the wait ends then
        // covers the whole screen, and so wipes the mark off.
        busyShown = busy;
        ++presents;
        // Recorded before the display is looked at, so the count and the last parts are kept even
        // without one.
        lastPresented = changed;
    }
    if (!display) return;
    if (!busy) {
        display->Present(screen, changed);
        return;
    }
    // The wait cursor: a busy mark in the middle of the screen, over what it shows (the
    // screen bitmap itself keeps the windows' pixels).
    Bitmap shown = screen.Clone();
    BitmapCanvas canvas(shown);
    Size size = shown.GetSize();
    // On a screen of 240 by 320 the mark starts at (92, 132) and ends at x = 148. The dots start
    // at 102, 112, 122 and 132, each 6 wide, which leaves 10 pixels on either side.
    Rect area = Rect::FromSize(size.width / 2 - 28, size.height / 2 - 28, 56, 56);
    canvas.Fill(area, mark);
    for (int i = 0; i < 4; ++i) {
        Rect dot = Rect::FromSize(area.left + 10 + i * 10, area.top + 24, 6, 8);
        canvas.Fill(dot, dots);
    }
    display->Present(shown, changed);
}

// Swaps the bitmap under both locks, and calls the windows only after releasing them. Menu bars
// and windows that cover the screen are resized here, while the other top-level windows are told
// the new size and place themselves.
void WindowSystem::Impl::SetScreenSize(Size size) {
    std::vector<WindowHandle> covering;
    std::vector<WindowHandle> others;
    std::vector<MenuBar*> bars;
    {
        std::lock_guard screenLock(screenMutex);
        std::lock_guard lock(mutex);
        if (size == screenSize) return;
        screenSize = size;
        screen = Bitmap(size.width, size.height, 0);
        blackouts.clear();
        for (WindowHandle h : topLevels) {
            (windows.at(h).coversScreen ? covering : others).push_back(h);
        }
        for (const auto& [owner, bar] : menuBars) bars.push_back(bar);
        // The new bitmap holds nothing of the old picture, so all of it needs painting.
        InvalidateScreenLocked({0, 0, size.width, size.height});
    }
    if (display) display->Resize(size);
    for (MenuBar* bar : bars) {
        // The bar keeps its height and sits at the bottom: 26 high on a screen of 320, it starts
        // at 294.
        self->MoveWindow(bar->Window(), {0, size.height - bar->Height(), size.width, size.height});
    }
    for (WindowHandle h : covering) self->MoveWindow(h, {0, 0, size.width, size.height});
    for (WindowHandle h : others) {
        self->SendMessage(h, WM_DISPLAYCHANGE, 0, MakeLParam(size.width, size.height));
    }
    std::lock_guard lock(mutex);
    // The windows have moved since the first call, so the screen is invalidated again for their
    // new places.
    InvalidateScreenLocked({0, 0, size.width, size.height});
}

void WindowSystem::Turn() {
    // Windows are resized and called on the UI thread only. From another thread the turn is
    // queued, and RouteInput calls this again when the pump takes it.
    if (!IsUiThread()) {
        PostMessage(0, kInputTurn, 0, 0);
        return;
    }
    Size s = ScreenSize();
    impl_->SetScreenSize({s.height, s.width});
}

Bitmap WindowSystem::CaptureScreen() {
    // Pending painting is finished first so that the picture is up to date; another thread gets
    // the bitmap as it stands.
    if (IsUiThread()) UpdateAll();
    std::lock_guard screenLock(impl_->screenMutex);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ApplyBlackoutsLocked();
    }
    // Copied under the screen lock, so no window is halfway through painting. The busy mark is
    // missing from the copy, because Present draws it on a clone.
    return impl_->screen.Clone();
}

bool WindowSystem::SaveScreen(const std::string& hostPath) {
    return CaptureScreen().SavePng(hostPath);
}

}  // namespace melodeck
