// The SDL2 display, headless through SDL's offscreen driver: the screen reaches the
// desktop window and a screenshot, desktop keys become virtual keys, and a display that
// cannot be opened is reported with a way out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowTestSupport.h"
#include "platform/canvas/ImageFile.h"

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
