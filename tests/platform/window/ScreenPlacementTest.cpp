// Where the screen shows in desktop windows of several sizes, and how window pixels map
// back to screen pixels.
#include "platform/window/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

struct Case {
    const char* what;
    Size window;
    Rect shown;
    bool whole;
    Rect part;       // a part of the 480x640 screen...
    Rect partShown;  // ...in the window
    Point pixel;     // a window pixel...
    Point onScreen;  // ...on the screen
};

TEST(ScreenPlacementTest, ScalesWithTheAspectKeptAndCentres) {
    const Case cases[] = {
        {"same size",
         {480, 640},
         {0, 0, 480, 640},
         true,
         {10, 20, 30, 40},
         {10, 20, 30, 40},
         {479, 639},
         {479, 639}},
        {"twice",
         {960, 1280},
         {0, 0, 960, 1280},
         true,
         {10, 20, 30, 40},
         {20, 40, 60, 80},
         {21, 41},
         {10, 20}},
        {"twice, taller window: bars above and below",
         {960, 1400},
         {0, 60, 960, 1340},
         true,
         {0, 0, 480, 1},
         {0, 60, 960, 62},
         {5, 59},
         {2, 0}},
        {"twice, wider window: bars left and right",
         {1100, 1280},
         {70, 0, 1030, 1280},
         true,
         {470, 630, 500, 700},
         {1010, 1260, 1030, 1280},
         {1029, 0},
         {479, 0}},
        {"one and a half",
         {720, 960},
         {0, 0, 720, 960},
         false,
         {1, 1, 3, 3},
         {1, 1, 4, 4},
         {719, 959},
         {479, 639}},
        {"smaller than the screen",
         {240, 400},
         {0, 40, 240, 360},
         false,
         {0, 0, 480, 640},
         {0, 40, 240, 360},
         {120, 200},
         {240, 320}},
        {"no window", {0, 0}, {}, false, {0, 0, 10, 10}, {}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPlacement placement({480, 640}, c.window);
        EXPECT_EQ(placement.Shown(), c.shown);
        EXPECT_EQ(placement.IsWholeFactor(), c.whole);
        EXPECT_EQ(placement.ToWindow(c.part), c.partShown);
        EXPECT_EQ(placement.ToWindow({0, 0, 480, 640}), c.shown);
        if (!c.shown.IsEmpty()) {
            EXPECT_EQ(placement.ToScreen(c.pixel), c.onScreen);
        }
    }
}

}  // namespace
}  // namespace melodeck
