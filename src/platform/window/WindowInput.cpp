// Input: keys, characters, the stylus and the desktop focus, queued as they arrive and
// routed to their window when the pump takes them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/window/MenuBar.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowSystemImpl.h"

namespace melodeck {
namespace {

constexpr uint32_t kTurnKey = 0x78;        // F9
constexpr uint32_t kScreenshotKey = 0x7B;  // F12
constexpr int kGestureSlop = 8;            // pixels the stylus may wander during a hold
constexpr uint32_t kScreenshotNoteMs = 3000;
constexpr uint32_t kScaleNoteMs = 5000;

}  // namespace

// Bit 0 of lParam says down and bit 1 says repeat, the layout RouteInput unpacks: a press repeated
// by holding the key is queued as 3, a release as 0. Window 0 stands for "not yet routed", which
// PostMessage takes only for internal messages.
void WindowSystem::InjectKey(uint32_t virtualKey, bool down, bool repeat) {
    PostMessage(0, kInputKey, virtualKey, (down ? 1 : 0) | (repeat ? 2 : 0));
}

void WindowSystem::InjectChar(char16_t unit) {
    PostMessage(0, kInputChar, unit, 0);
}

// The stylus message travels in wParam and the screen point in lParam. RouteInput and
// RecognizeGesture both read this layout, so a change here has to be made in both.
void WindowSystem::InjectStylus(Point screen, uint32_t message) {
    PostMessage(0, kInputStylus, message, MakeLParam(screen.x, screen.y));
}

void WindowSystem::InjectWheel(Point screen, int delta) {
    // Widening through the signed type first keeps the sign, and RouteInput gets it back by
    // narrowing to 16 bits: -120 goes in and -120 comes out.
    PostMessage(0, kInputWheel, static_cast<uintptr_t>(static_cast<intptr_t>(delta)),
                MakeLParam(screen.x, screen.y));
}

// Nothing changes until the pump routes this message, so WM_ACTIVATE goes out in order with the
// keys queued before it.
void WindowSystem::InjectFocus(bool focused) {
    PostMessage(0, kInputFocus, focused ? 1 : 0, 0);
}

void WindowSystem::InjectShown(bool shown) {
    PostMessage(0, kInputShown, shown ? 1 : 0, 0);
}

// An empty format turns the note off; otherwise SaveScreenshot puts the path in place of the first
// %s.
void WindowSystem::SetScreenshotNote(std::u16string format) {
    impl_->screenshotNote = std::move(format);
}

int WindowSystem::Scale() const {
    return impl_->scale;
}

void WindowSystem::SayScaleReduced(std::u16string_view format) {
    // The note is given once, and only while the scale in use is below the one asked for. An empty
    // format returns before the flag is set, so a later call with a text can still show it.
    if (impl_->scale >= impl_->options.scale || impl_->scaleReducedSaid || format.empty()) return;
    impl_->scaleReducedSaid = true;
    std::u16string said(format);
    // The first %d takes the scale asked for and the second the one in use: with 3 and 2, "%d
    // asked, %d used" becomes "3 asked, 2 used". A format with fewer marks ends the loop early and
    // is shown as far as it was filled.
    for (int value : {impl_->options.scale, impl_->scale}) {
        const std::size_t mark = said.find(u"%d");
        if (mark == std::u16string::npos) break;
        said.replace(mark, 2, text::U(std::to_string(value)));
    }
    // One note object, made on first need, serves this text and the screenshot's.
    if (!impl_->note) impl_->note = std::make_unique<ScreenNote>(*this);
    impl_->note->Show(std::move(said), kScaleNoteMs);
}

// F12 saves the screen as "melodeck-<tick>.png" in $MELODECK_SCREENSHOT_DIR, else the
// home folder, and then says where.
void WindowSystem::Impl::SaveScreenshot() {
    // The note of the picture before is not part of this one.
    if (note) note->Hide();
    const char* dir = std::getenv("MELODECK_SCREENSHOT_DIR");
    // A variable that is set but empty counts as not set.
    if (dir == nullptr || *dir == '\0') dir = std::getenv("HOME");
    // Without a home folder either, the picture goes to the current directory.
    const std::string folder = std::string(dir != nullptr ? dir : ".") + "/";
    const std::string name = "melodeck-" + std::to_string(clock->TickCount()) + ".png";
    // Written under a hidden name and renamed, so whoever watches the folder never reads
    // half a picture.
    const std::string part = folder + "." + name + ".part";
    // Both names lie in the same folder, so the rename stays within one file system and needs no
    // copy.
    const std::string path = folder + name;
    if (!self->SaveScreen(part)) return;
    // When the rename fails the hidden file is removed, so failed attempts do not pile up, and no
    // note claims a picture was saved.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        diag::Report("Screen not saved as %s", path.c_str());
        return;
    }
    diag::Report("Screen saved as %s", path.c_str());
    if (screenshotNote.empty()) return;
    std::u16string said = screenshotNote;
    if (std::size_t mark = said.find(u"%s"); mark != std::u16string::npos) {
        said.replace(mark, 2, text::U(path));
    }
    if (!note) note = std::make_unique<ScreenNote>(*self);
    note->Show(std::move(said), kScreenshotNoteMs);
}

// The low word of the parameter holds the modifier flags and the high word the virtual key. The
// key is sent, not posted, so it overtakes whatever is queued; it goes to the focus window, else
// to the active one, else nowhere.
void WindowSystem::SendHotKeyToFocus(intptr_t hotKeyLParam) {
    WindowHandle target = GetFocus();
    if (target == 0) target = GetActiveWindow();
    if (target == 0) return;
    auto packed = static_cast<uintptr_t>(hotKeyLParam);
    bool up = (LoWord(packed) & MOD_KEYUP) != 0;
    // The data word is built as RouteInput builds it, a repeat count of 1 plus the key-up bits on
    // release, so a window cannot tell the two sources apart by it.
    SendMessage(target, up ? WM_KEYUP : WM_KEYDOWN, HiWord(packed), up ? (1 | kKeyUpBits) : 1);
}

void WindowSystem::SetMenuMode(bool on) {
    std::lock_guard lock(impl_->mutex);
    // A count rather than a flag, so that nested menus work: on, on, off leaves 1 and the mode
    // still holds. It stops at 0, so one off too many does not swallow the next on.
    impl_->menuMode = std::max(0, impl_->menuMode + (on ? 1 : -1));
}

// Returns true with a window message in out, or false when the input was dealt with here or
// dropped; TakeMessage then goes on to the next one. State is read and changed under the mutex in
// short blocks, and windows are called after the block ends, because SendMessage and the handlers
// it runs take the mutex themselves.
bool WindowSystem::Impl::RouteInput(const Message& input, Message* out) {
    switch (input.message) {
        case kInputTurn:
            self->Turn();
            return false;
        case kInputFocus:
        case kInputShown: {
            const bool on = input.wParam != 0;
            WindowHandle target = 0;
            bool foreground = false;
            {
                std::lock_guard lock(mutex);
                // Two flags decide together whether the desktop window is in front. Comparing the
                // result before and after means a change of one flag that leaves the result as it
                // was sends no WM_ACTIVATE.
                const bool before = InForegroundLocked();
                (input.message == kInputFocus ? desktopFocused : desktopShown) = on;
                foreground = InForegroundLocked();
                if (before == foreground) return false;
                target = active;
            }
            if (target != 0) {
                self->SendMessage(target, WM_ACTIVATE, foreground ? WA_ACTIVE : WA_INACTIVE, 0);
            }
            return false;
        }
        case kRemoteShow:
            self->ShowWindow(input.window, static_cast<int>(input.wParam));
            // Hiding or minimizing must not bring the window to the front; other show commands do.
            if (input.wParam != SW_HIDE && input.wParam != SW_MINIMIZE) {
                self->SetForegroundWindow(input.window);
            }
            return false;
        case kRemoteForeground:
            self->SetForegroundWindow(input.window);
            return false;
        case kInputKey:
        case kInputChar: {
            uint32_t vk = static_cast<uint32_t>(input.wParam);
            bool down = input.message == kInputChar || (input.lParam & 1) != 0;
            // The release is taken as well as the press, although only the press acts; otherwise
            // the window would see a key come up that it never saw go down.
            if (input.message == kInputKey && vk == kTurnKey) {
                if (down) self->Turn();
                return false;
            }
            if (input.message == kInputKey && vk == kScreenshotKey) {
                if (down) SaveScreenshot();
                return false;
            }
            WindowHandle top = 0;
            WindowHandle target = 0;
            MenuBar* bar = nullptr;
            {
                std::lock_guard lock(mutex);
                top = active;
                // Without an active window, or with a disabled one, keys and characters are
                // dropped rather than kept for later.
                if (top == 0) return false;
                const WindowRecord* t = FindLocked(top);
                if (t == nullptr || !t->Enabled()) return false;
                auto it = menuBars.find(top);
                // While a menu is open the bar is left out, and the key goes to the window as
                // usual.
                if (it != menuBars.end() && menuMode == 0) bar = it->second;
                // The focus counts only if it lies inside the active top-level window; a focus
                // left in another one, or on a disabled control, gives way to the top-level window
                // itself.
                target = (focus != 0 && TopLevelOfLocked(focus) == top) ? focus : top;
                const WindowRecord* f = FindLocked(target);
                if (f == nullptr || !f->Enabled()) target = top;
            }
            // Characters skip the menu bar and the dialog question below, which deal with keys
            // only.
            if (input.message == kInputChar) {
                *out = {target, WM_CHAR, input.wParam, 1, input.time};
                return true;
            }
            // The bar is asked once the mutex is released; a key it takes goes no further.
            if (bar != nullptr && bar->HandleKey(vk, down)) return false;
            // The low part is a repeat count of 1. A press adds the repeat bit when the key is
            // being held, and a release adds the key-up bits instead.
            intptr_t data =
                down ? (1 | ((input.lParam & 2) ? kKeyRepeatBit : 0)) : (1 | kKeyUpBits);
            *out = {target, down ? WM_KEYDOWN : WM_KEYUP, vk, data, input.time};
            // In a dialog the control with the focus is asked first which keys it wants,
            // with the pending key; a control may deal with the key in that answer.
            if (target != top && self->GetClassName(top) == u"Dialog") {
                // The control gets a pointer to this copy, good only during the call; whatever it
                // does to it, the message in out stays as routed.
                Message pending = *out;
                intptr_t wants = self->SendMessage(target, WM_GETDLGCODE, vk,
                                                   reinterpret_cast<intptr_t>(&pending));
                // The four arrow codes are consecutive (left, up, right, down), so a range test
                // covers them.
                bool arrow = vk >= VK_LEFT && vk <= VK_DOWN;
                // The key goes through if the control wants all keys, or if it is an arrow and the
                // control wants arrows. Any other key ends here, its release included, since both
                // ways are asked about.
                if ((wants & DLGC_WANTALLKEYS) == 0 && !(arrow && (wants & DLGC_WANTARROWS))) {
                    return false;
                }
            }
            return true;
        }
        case kInputWheel: {
            const Point p{XFromLParam(input.lParam), YFromLParam(input.lParam)};
            WindowHandle target = 0;
            {
                std::lock_guard lock(mutex);
                // The wheel goes to the window under the pointer, not to the one with the focus.
                target = HitTestLocked(p);
                // Disabled windows (the owner of a modal window) do not scroll.
                for (const WindowRecord* w = FindLocked(target); w != nullptr;
                     w = w->IsChild() ? FindLocked(w->parent) : nullptr) {
                    if (!w->Enabled()) return false;
                }
                if (target == 0) return false;
            }
            // The delta ends up in the high word of wParam, with no key flags in the low word. The
            // point stays in screen coordinates, unlike the stylus point below, so it can be
            // handed from child to parent unchanged.
            const auto delta = static_cast<int16_t>(static_cast<intptr_t>(input.wParam));
            *out = {target, WM_MOUSEWHEEL, MakeWParam(0, static_cast<uint16_t>(delta)),
                    input.lParam, input.time};
            return true;
        }
        case kInputStylus: {
            uint32_t message = static_cast<uint32_t>(input.wParam);
            Point p{XFromLParam(input.lParam), YFromLParam(input.lParam)};
            // A tap takes the note away and goes to what lies below it.
            if (message == WM_LBUTTONDOWN && note) note->Hide();
            WindowHandle target = 0;
            WindowHandle top = 0;
            bool activate = false;
            Rect origin;
            {
                std::lock_guard lock(mutex);
                // A capture wins over everything. Without one, the window hit by the press keeps
                // the stylus until the release, even when the stylus slides off it, so a window
                // that saw the press also sees the end.
                if (capture != 0) {
                    target = capture;
                } else if (message == WM_LBUTTONDOWN) {
                    target = HitTestLocked(p);
                    stylusTarget = target;
                } else {
                    target = stylusTarget;
                }
                if (message == WM_LBUTTONUP) stylusTarget = 0;
                const WindowRecord* w = FindLocked(target);
                if (w == nullptr) return false;
                top = TopLevelOfLocked(target);
                const WindowRecord* t = FindLocked(top);
                // Disabled windows (the owner of a modal window) take no taps.
                for (const WindowRecord* p2 = w; p2 != nullptr;
                     p2 = p2->IsChild() ? FindLocked(p2->parent) : nullptr) {
                    // One disabled window anywhere up the parent chain stops the tap. Forgetting
                    // the target on the press also drops the moves and the release that belong to
                    // it.
                    if (!p2->Enabled()) {
                        if (message == WM_LBUTTONDOWN) stylusTarget = 0;
                        return false;
                    }
                }
                // Only a press activates, and only a window that is not active yet and does not
                // refuse it by WS_EX_NOACTIVATE.
                activate = message == WM_LBUTTONDOWN && top != active && t != nullptr &&
                           (t->exStyle & WS_EX_NOACTIVATE) == 0;
                // Copied here because the record may be gone once the mutex is released and
                // Activate has run handlers.
                origin = ScreenRectLocked(*w);
                // The scroll bar strip turns taps into scroll messages.
                if (message == WM_LBUTTONDOWN) scrollDrag = false;
                // The strip works only while there is more than one page: a range of 0 to 99 with
                // a page of 100 gives 100 < 100, so the tap goes to the window as a normal one.
                bool onBar = w->hasScroll && (w->style & WS_VSCROLL) != 0 &&
                             p.x >= origin.right - kScrollBarWidth &&
                             w->scroll.page < w->scroll.maximum - w->scroll.minimum + 1;
                // A drag is begun only by a press on the strip, but it goes on until the release,
                // however far the stylus strays from the strip.
                if ((message == WM_LBUTTONDOWN && onBar) ||
                    (scrollDrag && message != WM_LBUTTONDOWN)) {
                    scrollDrag = message != WM_LBUTTONUP;
                    const ScrollInfo& s = w->scroll;
                    // For a range of 0 to 99 and a page of 20 there are 80 steps; a stylus 50
                    // pixels down a window 200 high gives 50 * 80 / 200 = 20. Clamping the
                    // distance holds the position between the minimum and the last full page, also
                    // above or below the window.
                    int span = std::max(1, s.maximum - s.minimum + 1 - s.page);
                    int height = std::max(1, origin.Height());
                    int pos = s.minimum + std::clamp(p.y - origin.top, 0, height) * span / height;
                    // Moves report tracking, and the release reports the final position.
                    uint32_t code = message == WM_LBUTTONUP ? SB_THUMBPOSITION : SB_THUMBTRACK;
                    *out = {target, WM_VSCROLL,
                            MakeWParam(static_cast<uint16_t>(code), static_cast<uint16_t>(pos)), 0,
                            input.time};
                    if (message == WM_LBUTTONUP) stylusTarget = 0;
                    return true;
                }
            }
            // Activated outside the mutex and before the press is returned, so the window is
            // already active when it handles the tap.
            if (activate) Activate(top, WA_CLICKACTIVE);
            // The point is handed on relative to the window: screen (130, 90) in a window at (100,
            // 50) becomes (30, 40).
            uintptr_t keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
            *out = {target, message, keys, MakeLParam(p.x - origin.left, p.y - origin.top),
                    input.time};
            return true;
        }
        default:
            return false;
    }
}

// Decides whether a press is a hold by looking through the queue without taking anything out. It
// gives 1000 when the stylus stayed down and near the point for holdMs, and 0 at the first
// release, new press or wandering move. The stylus messages stay queued for the pump, so the
// window still gets them afterwards.
uint32_t WindowSystem::RecognizeGesture(Point screen, uint32_t holdMs) {
    Clock& clock = *impl_->clock;
    uint32_t start = clock.TickCount();
    while (true) {
        {
            std::lock_guard lock(impl_->mutex);
            for (const Message& m : impl_->posted) {
                if (m.message != kInputStylus) continue;
                Point p{XFromLParam(m.lParam), YFromLParam(m.lParam)};
                if (m.wParam == WM_LBUTTONUP || m.wParam == WM_LBUTTONDOWN) return 0;
                // Each axis is tested by itself and the limit is included: 8 pixels off still
                // holds, 9 ends it.
                if (std::abs(p.x - screen.x) > kGestureSlop ||
                    std::abs(p.y - screen.y) > kGestureSlop) {
                    return 0;
                }
            }
        }
        // Tested after the queue, so a release that is already waiting wins over a hold time that
        // has just run out.
        if (Elapsed(start, clock.TickCount()) >= holdMs) return 1000;
        // Without this, a thread waiting in SendMessage would be stuck for the whole hold. The
        // Poll that follows gives the display its turn to bring in new stylus input.
        impl_->ProcessSent();
        if (impl_->display) impl_->display->Poll(*this);
        impl_->Present();
        // Other messages stay queued until the gesture is decided.
        uint32_t left = holdMs - std::min(holdMs, Elapsed(start, clock.TickCount()));
        // With the real clock the wait lasts at most the rest of the hold: 180 of 500 ms gone
        // leaves 320. Another clock may move without waking the display, so it is looked at again
        // after short waits.
        if (impl_->display) impl_->display->Wait(impl_->systemClock ? std::max(1u, left) : 2u);
    }
}

}  // namespace melodeck
