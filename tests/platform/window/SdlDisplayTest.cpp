// The SDL2 display, headless through SDL's offscreen driver: the screen reaches the
// desktop window (scaled, letterboxed, what changed) and a screenshot, desktop keys
// become virtual keys, the mouse lands on screen pixels, and a display that cannot be
// opened is reported with a way out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "WindowTestSupport.h"
#include "platform/canvas/ImageFile.h"
#include "platform/window/WindowScale.h"

namespace melodeck::test {
namespace {

WindowSystemOptions SdlOptions(const TempDir& dir) {
    WindowSystemOptions o;
    o.display = DisplayKind::Sdl;
    o.crossProcess = false;
    o.runtimeDir = dir.str();
    o.scale = 2;
    return o;
}

TEST(SdlDisplayTest, HeadlessScreenSavesAsPngAndKeysArrive) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    WindowSystem system(SdlOptions(dir));
    std::string error;
    ASSERT_TRUE(system.Start(&error)) << error;
    Recorder main(system, Rgb(0, 128, 255));
    WindowCreateInfo info;
    info.className = u"MELODECK";
    info.style = WS_VISIBLE;
    info.procedure = &main;
    system.CreateWindow(info);

    std::string png = (dir.path() / "screen.png").string();
    ASSERT_TRUE(system.SaveScreen(png));
    std::string bytes = dir.Read("screen.png");
    Bitmap shot;
    ASSERT_TRUE(DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &shot));
    EXPECT_EQ(shot.GetSize(), (Size{kScreenShort, kScreenLong}));
    EXPECT_EQ(shot.GetPixel(100, 100), Rgb(0, 128, 255));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_F2;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_7;
    SDL_PushEvent(&key);
    system.PumpMessages();
    auto downs = main.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].wParam, VK_ESCAPE);
    EXPECT_EQ(downs[1].wParam, VK_F2);
    EXPECT_EQ(downs[2].wParam, static_cast<uintptr_t>('7'));
    system.MessageBeep(MB_ICONASTERISK);  // the dummy audio driver takes it quietly
}

// The desktop window of this process (SDL numbers them from 1 after each start).
SDL_Window* DesktopWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

Colour WindowPixel(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h) return kNoColour;
    Uint32 value = 0;
    std::memcpy(&value, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return Rgb(r, g, b);
}

TEST(SdlDisplayTest, TheWindowShowsTheScreenAtWholeScalesCentredAndTheMouseHitsScreenPixels) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TempDir dir;
    WindowSystem system(SdlOptions(dir));  // twice the screen's size, if that fits
    system.Prepare();
    std::string error;
    ASSERT_TRUE(system.Start(&error)) << error;
    SDL_Window* desktop = DesktopWindow();
    ASSERT_NE(desktop, nullptr);
    // The window opened at what fits the driver's desktop.
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const WindowScale fit = FitWindowScale({kScreenShort, kScreenLong}, {usable.w, usable.h}, 2);
    EXPECT_EQ(system.Scale(), fit.scale);
    int w = 0, h = 0;
    SDL_GetWindowSize(desktop, &w, &h);
    EXPECT_EQ((Size{w, h}), fit.window);

    const Colour blue = Rgb(0, 128, 255);
    Recorder main(system, blue);
    WindowCreateInfo info;
    info.className = u"MELODECK";
    info.style = WS_VISIBLE;
    info.procedure = &main;
    WindowHandle window = system.CreateWindow(info);
    SDL_SetWindowSize(desktop, 2 * kScreenShort, 2 * kScreenLong);
    system.PumpMessages();
    EXPECT_EQ(WindowPixel(desktop, 0, 0), blue);
    EXPECT_EQ(WindowPixel(desktop, 2 * kScreenShort - 1, 2 * kScreenLong - 1), blue);

    // A child painted in another colour reaches the window; what did not change is not
    // copied again (a mark put into the window surface stays).
    SDL_Surface* surface = SDL_GetWindowSurface(desktop);
    SDL_Rect mark{0, 0, 4, 4};
    SDL_FillRect(surface, &mark, SDL_MapRGB(surface->format, 255, 0, 0));
    const Colour green = Rgb(0, 200, 0);
    Recorder child(system, green);
    WindowCreateInfo part;
    part.className = u"part";
    part.style = WS_CHILD | WS_VISIBLE;
    part.x = 100;
    part.y = 200;
    part.width = 50;
    part.height = 20;
    part.parent = window;
    part.procedure = &child;
    system.CreateWindow(part);
    system.PumpMessages();
    EXPECT_EQ(WindowPixel(desktop, 200, 400), green);
    EXPECT_EQ(WindowPixel(desktop, 299, 439), green);
    EXPECT_EQ(WindowPixel(desktop, 300, 440), blue);
    EXPECT_EQ(WindowPixel(desktop, 0, 0), Rgb(255, 0, 0));

    // A wider desktop window: the picture in the middle, borders of the theme's desktop
    // colour beside it, and everything shown again (the mark is gone).
    const Colour border = system.Theme().desktop;
    SDL_SetWindowSize(desktop, 2 * kScreenShort + 140, 2 * kScreenLong);
    system.PumpMessages();
    EXPECT_EQ(WindowPixel(desktop, 0, 0), border);
    EXPECT_EQ(WindowPixel(desktop, 69, 100), border);
    EXPECT_EQ(WindowPixel(desktop, 70, 0), blue);
    EXPECT_EQ(WindowPixel(desktop, 70 + 200, 400), green);
    EXPECT_EQ(WindowPixel(desktop, 70 + 2 * kScreenShort, 100), border);

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 70 + 2 * 30 + 1;
    click.button.y = 2 * 40 + 1;
    SDL_PushEvent(&click);
    system.PumpMessages();
    auto downs = main.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].lParam, MakeLParam(30, 40));

    // Almost three times the screen: drawn twice its size, centred, every screen pixel
    // a sharp square of four (the child's edge falls between two window pixels); a tap
    // on the border reaches no window.
    SDL_SetWindowSize(desktop, 3 * kScreenShort - 20, 3 * kScreenLong - 40);
    system.PumpMessages();
    const int left = (3 * kScreenShort - 20 - 2 * kScreenShort) / 2;
    const int top = (3 * kScreenLong - 40 - 2 * kScreenLong) / 2;
    EXPECT_EQ(WindowPixel(desktop, left - 1, top), border);
    EXPECT_EQ(WindowPixel(desktop, left, top), blue);
    EXPECT_EQ(WindowPixel(desktop, left + 199, top + 400), blue);
    EXPECT_EQ(WindowPixel(desktop, left + 200, top + 400), green);
    EXPECT_EQ(WindowPixel(desktop, left + 299, top + 439), green);
    EXPECT_EQ(WindowPixel(desktop, left + 300, top + 439), blue);
    EXPECT_EQ(WindowPixel(desktop, left + 2 * kScreenShort, top), border);
    click.button.x = left - 1;
    click.button.y = top + 10;
    SDL_PushEvent(&click);
    click.button.x = left + 2 * 30 + 1;
    click.button.y = top + 2 * 40;
    SDL_PushEvent(&click);
    system.PumpMessages();
    downs = main.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].lParam, MakeLParam(30, 40));

    // Hidden, the window is deactivated and nothing is presented; shown again, the
    // screen comes back.
    const uint64_t presents = system.PresentCount();
    SDL_Event hidden{};
    hidden.type = SDL_WINDOWEVENT;
    hidden.window.windowID = SDL_GetWindowID(desktop);
    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
    SDL_PushEvent(&hidden);
    system.PumpMessages();
    EXPECT_EQ(main.Of(WM_ACTIVATE).back().wParam, WA_INACTIVE);
    system.InvalidateRect(window);
    system.PumpMessages();
    EXPECT_EQ(system.PresentCount(), presents);
    hidden.window.event = SDL_WINDOWEVENT_SHOWN;
    SDL_PushEvent(&hidden);
    system.PumpMessages();
    EXPECT_EQ(main.Of(WM_ACTIVATE).back().wParam, WA_ACTIVE);
    EXPECT_GT(system.PresentCount(), presents);
}

TEST(SdlDisplayTest, AMissingDisplayIsReportedWithTheHeadlessWay) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    TempDir dir;
    WindowSystem system(SdlOptions(dir));
    std::string error;
    EXPECT_FALSE(system.Start(&error));
    EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
    EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
}

}  // namespace
}  // namespace melodeck::test
