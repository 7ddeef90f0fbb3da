// The screen in an SDL2 window, scaled to the desktop window with the aspect kept.
// Keys map to virtual keys, the left mouse button is the stylus, the desktop focus
// activates and deactivates the application. SDL_VIDEODRIVER=offscreen runs it without
// a desktop.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/canvas/Bitmap.h"
#include "platform/text/Text.h"
#include "platform/window/Display.h"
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
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (waitCursor_ != nullptr) SDL_FreeCursor(waitCursor_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool Open(Size screen, int scale, const std::string& title, std::string* error) override {
        auto fail = [&](const char* what) {
            if (error != nullptr) {
                *error = std::string("cannot open a display (") + what + ": " + SDL_GetError() +
                         "); to run without one, set SDL_VIDEODRIVER=offscreen";
            }
            return false;
        };
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video");
        started_ = true;
        wakeEvent_ = SDL_RegisterEvents(1);
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             screen.width * scale, screen.height * scale, SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr) return fail("window");
        // Headless there is no GPU to speak of: the software renderer skips loading GL.
        const char* driver = SDL_GetCurrentVideoDriver();
        bool headless = driver != nullptr && std::string(driver) == "offscreen";
        if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, headless ? SDL_RENDERER_SOFTWARE : 0);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) return fail("renderer");
        SDL_StartTextInput();
        Resize(screen);
        return texture_ != nullptr || fail("texture");
    }

    void Present(const Bitmap& screen) override {
        if (texture_ == nullptr || !screen.IsValid()) return;
        SDL_Surface* s = screen.Surface();
        SDL_UpdateTexture(texture_, nullptr, s->pixels, s->pitch);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void Resize(Size screen) override {
        if (renderer_ == nullptr) return;
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, screen.width, screen.height);
        // The renderer scales, letterboxes and maps mouse positions to screen pixels.
        SDL_RenderSetLogicalSize(renderer_, screen.width, screen.height);
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if ((w > h) != (screen.width > screen.height)) SDL_SetWindowSize(window_, h, w);
        screen_ = screen;
    }

    void Wait(uint32_t timeoutMs) override {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
    }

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
                    pointer_ = {event.button.x, event.button.y};
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        system.InjectStylus(
                            {event.button.x, event.button.y},
                            event.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP);
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // The renderer maps the positions of motion and button events to
                    // screen pixels (not the wheel's), so the wheel goes where they were.
                    const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                            ? -event.wheel.y
                                            : event.wheel.y;
                    if (notches != 0) system.InjectWheel(pointer_, notches * WHEEL_DELTA);
                    break;
                }
                case SDL_MOUSEMOTION:
                    pointer_ = {event.motion.x, event.motion.y};
                    if (event.motion.state & SDL_BUTTON_LMASK) {
                        system.InjectStylus({event.motion.x, event.motion.y}, WM_MOUSEMOVE);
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
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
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
    void CloseApplication(WindowSystem& system) {
        // The desktop's close button closes the application's first top-level window.
        std::vector<WindowHandle> windows = system.EnumTopLevelWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (system.GetParent(*it) == 0) {
                system.PostMessage(*it, WM_CLOSE, 0, 0);
                return;
            }
        }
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
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                system.UpdateAll();
                break;
            default:
                break;
        }
    }

    bool started_ = false;
    uint32_t wakeEvent_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* waitCursor_ = nullptr;
    Size screen_;
    Point pointer_;  // where the pointer was last seen, in screen pixels
};

}  // namespace

std::unique_ptr<Display> MakeSdlDisplay() {
    return std::make_unique<SdlDisplay>();
}

}  // namespace melodeck
