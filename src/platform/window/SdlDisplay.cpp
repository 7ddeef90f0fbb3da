// The screen in an SDL2 window at a whole scale (ScreenPlacement), centred in a border of
// the skin's colour; the window opens at the largest whole scale that fits the desktop's
// work area (WindowScale). Keys map to virtual keys, the left mouse button is the stylus, the
// desktop focus activates and deactivates the application. SDL_VIDEODRIVER=offscreen runs it
// without a desktop.
//
// No OpenGL context: the screen bitmap is copied into the window's own surface (on X11
// a shared-memory image) and only the changed part goes to the desktop, so no GL
// driver, no LLVM and none of their threads are loaded.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/text/Text.h"
#include "platform/window/Display.h"
#include "platform/window/PresentLog.h"
#include "platform/window/ScreenPlacement.h"
#include "platform/window/WindowScale.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {
namespace {

uint32_t VirtualKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_F1:
            return VK_F1;
        case SDLK_F2:
            return VK_F2;
        case SDLK_F9:
            return 0x78;
        case SDLK_F12:
            return 0x7B;
        default:
            break;
    }
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint32_t>('1' + (key - SDLK_KP_1));
    if (key == SDLK_KP_0) return '0';
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key == SDLK_SPACE) return 0x20;
    return 0;
}

class SdlDisplay final : public Display {
  public:
    ~SdlDisplay() override {
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (waitCursor_ != nullptr) SDL_FreeCursor(waitCursor_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (prepared_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // SDL's events start connects to the session bus, and without a bus address the
    // bus library forks a launcher that allocates before it executes: with other threads
    // about, the child can hang on a lock one of them held.
    void Prepare() override {
        if (!prepared_) prepared_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    }

    bool Open(Size screen, int* scale, const std::string& title, std::string* error) override {
        auto fail = [&](const char* what, const std::string& why) {
            if (error != nullptr) {
                *error = std::string("cannot open a display (") + what + ": " + why +
                         "); to run without one, set SDL_VIDEODRIVER=offscreen";
            }
            return false;
        };
        // Unaccelerated, the window surface is the desktop's own image (on X11 in shared
        // memory). A video driver that has none gets SDL's surface backed by GL.
        std::string why;
        for (const char* accelerated : {"0", "1"}) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, accelerated);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                return fail("SDL video", SDL_GetError());
            }
            started_ = true;
            const WindowScale fit =
                FitWindowScale(screen, WorkArea(), *scale > 0 ? *scale : kMaxWindowScale);
            *scale = fit.scale;
            window_ =
                SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 fit.window.width, fit.window.height, SDL_WINDOW_RESIZABLE);
            if (window_ == nullptr) return fail("window", SDL_GetError());
            if (SDL_GetWindowSurface(window_) != nullptr) break;
            why = SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            started_ = false;
        }
        if (window_ == nullptr) return fail("window surface", why);
        wakeEvent_ = SDL_RegisterEvents(1);
        SDL_StartTextInput();
        Resize(screen);
        return true;
    }

    void Present(const Bitmap& screen, const std::vector<Rect>& changed) override {
        if (window_ == nullptr || !screen.IsValid()) return;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr) return;
        const ScreenPlacement placement(screen.GetSize(), {target->w, target->h});
        // After a resize or an exposure, and at scales where parts would not line up
        // with the whole picture, everything goes, the border included.
        const bool all = repaintAll_ || !placement.IsWholeFactor();
        std::vector<Rect> parts;
        if (all) {
            parts.push_back(screen.Bounds());
        } else {
            for (const Rect& r : changed) {
                if (Rect part = r.Intersect(screen.Bounds()); !part.IsEmpty())
                    parts.push_back(part);
            }
        }
        if (parts.empty()) return;
        if (all) {
            SDL_FillRect(
                target, nullptr,
                SDL_MapRGB(target->format, RedOf(border_), GreenOf(border_), BlueOf(border_)));
        }
        // The screen's alpha is not the desktop's business: pixels are copied as they are.
        SDL_Surface* source = screen.Surface();
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(source, &mode);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        std::vector<SDL_Rect> shown;
        for (const Rect& part : parts) {
            const Rect to = placement.ToWindow(part);
            SDL_Rect from{part.left, part.top, part.Width(), part.Height()};
            SDL_Rect onto{to.left, to.top, to.Width(), to.Height()};
            // Nearest neighbour: at a whole scale every pixel becomes a sharp square.
            SDL_BlitScaled(source, &from, target, &onto);
            shown.push_back(onto);
        }
        SDL_SetSurfaceBlendMode(source, mode);
        if (all) {
            SDL_UpdateWindowSurface(window_);
        } else {
            SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
        }
        repaintAll_ = false;
        log_.Note(parts);
    }

    void SetBorderColour(Colour colour) override {
        if (colour == border_) return;
        border_ = colour;
        repaintAll_ = true;
    }

    void Resize(Size screen) override {
        if (window_ == nullptr) return;
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if ((w > h) != (screen.width > screen.height)) {
            // Turned on its side at the same scale, unless that leaves the work area.
            const int scale = std::max(
                1, std::min(h / std::max(1, screen.width), w / std::max(1, screen.height)));
            const Size work = WorkArea();
            Size size{h, w};
            if (!work.width || size.width > work.width || size.height > work.height) {
                size = FitWindowScale(screen, work, scale).window;
            }
            SDL_SetWindowSize(window_, size.width, size.height);
        }
        screen_ = screen;
        repaintAll_ = true;
    }

    void Wait(uint32_t timeoutMs) override {
        SDL_WaitEventTimeout(nullptr,
                             timeoutMs == kWaitForever
                                 ? -1
                                 : static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)));
    }

    // Ends a Wait early. Poll drops the event in its default case, so its arrival is all that
    // counts.
    void Wake() override {
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    void Poll(WindowSystem& system) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    CloseApplication(system);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    uint32_t vk = VirtualKey(event.key.keysym.sym);
                    if (vk != 0) {
                        system.InjectKey(vk, event.type == SDL_KEYDOWN, event.key.repeat != 0);
                    }
                    break;
                }
                case SDL_TEXTINPUT: {
                    for (char16_t unit : text::FromUtf8(event.text.text)) system.InjectChar(unit);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    pointer_ = OnScreen({event.button.x, event.button.y});
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        system.InjectStylus(
                            OnScreen({event.button.x, event.button.y}),
                            event.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP);
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // A wheel event has no position of its own: it goes where the pointer
                    // was last seen.
                    const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                            ? -event.wheel.y
                                            : event.wheel.y;
                    if (notches != 0) system.InjectWheel(pointer_, notches * WHEEL_DELTA);
                    break;
                }
                case SDL_MOUSEMOTION:
                    pointer_ = OnScreen({event.motion.x, event.motion.y});
                    if (event.motion.state & SDL_BUTTON_LMASK) {
                        system.InjectStylus(OnScreen({event.motion.x, event.motion.y}),
                                            WM_MOUSEMOVE);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    HandleWindowEvent(system, event.window);
                    break;
                default:
                    break;
            }
        }
    }

    void Minimize() override {
        if (window_ != nullptr) SDL_MinimizeWindow(window_);
    }
    void Raise() override {
        if (window_ == nullptr) return;
        // A minimized window has to be restored first; raising alone would not show it.
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
    // The wait cursor is made on first use and kept for the destructor. If it cannot be made, the
    // current cursor stays.
    void SetWaitCursor(bool on) override {
        if (on && waitCursor_ == nullptr)
            waitCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (on && waitCursor_ != nullptr) {
            SDL_SetCursor(waitCursor_);
        } else if (!on) {
            SDL_SetCursor(SDL_GetDefaultCursor());
        }
    }
    bool HasAudio() const override { return true; }

  private:
    // The usable part of the first display (without panels and docks); empty when the
    // video driver does not know it.
    static Size WorkArea() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
        return {usable.w, usable.h};
    }

    Point OnScreen(Point windowPixel) const {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return ScreenPlacement(screen_, {w, h}).ToScreen(windowPixel);
    }

    void CloseApplication(WindowSystem& system) {
        // The desktop's close button closes the application's first top-level window.
        std::vector<WindowHandle> windows = system.EnumTopLevelWindows();
        // Walks from the end of the list and passes over windows that have a parent. WM_CLOSE is
        // posted, so the window handles it in its own turn and may decline to close.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (system.GetParent(*it) == 0) {
                system.PostMessage(*it, WM_CLOSE, 0, 0);
                return;
            }
        }
        // With no such window there is nobody to take WM_CLOSE, so the message loop is told to
        // end.
        system.PostQuitMessage(0);
    }

    void HandleWindowEvent(WindowSystem& system, const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                system.InjectFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                system.InjectFocus(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // A desktop window turned on its side turns the screen.
                if ((event.data1 > event.data2) != (screen_.width > screen_.height) &&
                    event.data1 != event.data2) {
                    system.Turn();
                }
                // The new surface holds nothing yet, whether or not an exposure follows.
                repaintAll_ = true;
                system.UpdateAll();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                repaintAll_ = true;
                system.InjectShown(true);
                system.UpdateAll();
                break;
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED:
                system.InjectShown(false);
                break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                repaintAll_ = true;
                system.InjectShown(true);
                break;
            default:
                break;
        }
    }

    bool prepared_ = false;
    bool started_ = false;
    uint32_t wakeEvent_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Cursor* waitCursor_ = nullptr;
    Size screen_;
    bool repaintAll_ = true;  // the window surface holds nothing of the screen yet
    Point pointer_;           // where the pointer was last seen, in screen pixels
    Colour border_ = 0;       // around the screen
    PresentLog log_;
};

}  // namespace

// Constructing the display touches nothing in SDL; Open does the starting.
std::unique_ptr<Display> MakeSdlDisplay() {
    return std::make_unique<SdlDisplay>();
}

}  // namespace melodeck
