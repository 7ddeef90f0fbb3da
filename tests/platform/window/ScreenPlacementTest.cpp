// Where the screen shows in desktop windows of several sizes, how window pixels map back
// to screen pixels, and how big the desktop window opens on work areas of several sizes.
#include "platform/window/ScreenPlacement.h"

#include <gtest/gtest.h>

#include "platform/window/WindowScale.h"

namespace melodeck {
namespace {

// Rect holds left, top, right and bottom, with right and bottom exclusive: {0, 60, 960, 1340} is
// 960x1280 pixels starting at row 60.
struct Case {
    const char* what;
    Size window;
    Rect shown;
    // True when one screen pixel covers a whole number of window pixels, once included; false when
    // the picture is shrunk or there is no window.
    bool whole;
    Rect part;       // a part of the 480x640 screen...
    // A part reaching past the screen is cut at its edge first: {470, 630, 500, 700} ends at 480
    // and 640, so at twice with a left border of 70 it ends at 1030 and 1280.
    Rect partShown;  // ...in the window
    Point pixel;     // a window pixel...
    // Border pixels must round down, not towards zero: row 59 above a picture starting at 60 gives
    // -1 at twice, where truncation would give 0, a real screen row.
    Point onScreen;  // ...on the screen
};

TEST(ScreenPlacementTest, DrawsAtTheLargestWholeScaleThatFitsCentred) {
    // The tighter side sets the scale and the rest is split into borders. For 1439x1900 the width
    // allows 2, leaving 479 columns: 239 on the left, the odd one on the right.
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
        {"twice, taller window: borders above and below, a border pixel is off the screen",
         {960, 1400},
         {0, 60, 960, 1340},
         true,
         {0, 0, 480, 1},
         {0, 60, 960, 62},
         {5, 59},
         {2, -1}},
        {"twice, wider window: borders left and right",
         {1100, 1280},
         {70, 0, 1030, 1280},
         true,
         {470, 630, 500, 700},
         {1010, 1260, 1030, 1280},
         {1029, 0},
         {479, 0}},
        {"one and a half: once, centred, not stretched",
         {720, 960},
         {120, 160, 600, 800},
         true,
         {1, 1, 3, 3},
         {121, 161, 123, 163},
         {119, 800},
         {-1, 640}},
        {"almost three times: twice",
         {1439, 1900},
         {239, 310, 1199, 1590},
         true,
         {0, 0, 1, 1},
         {239, 310, 241, 312},
         {240, 311},
         {0, 0}},
        {"smaller than the screen: shrunk with the aspect kept",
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
        // Ties the two calls together: the whole screen must land exactly on Shown(), and on an
        // empty rectangle when there is no window.
        EXPECT_EQ(placement.ToWindow({0, 0, 480, 640}), c.shown);
        if (!c.shown.IsEmpty()) {
            EXPECT_EQ(placement.ToScreen(c.pixel), c.onScreen);
        }
        // Shrunk pictures are left out because one window pixel then stands for several screen
        // pixels: at half size the last column, 239, begins at screen column 478, not 479.
        if (c.whole) {
            // The picture's corner pixels map to the screen's corner pixels.
            EXPECT_EQ(placement.ToScreen({c.shown.left, c.shown.top}), (Point{0, 0}));
            EXPECT_EQ(placement.ToScreen({c.shown.right - 1, c.shown.bottom - 1}),
                      (Point{479, 639}));
        }
    }
}

TEST(WindowScaleTest, TheLargestWholeScaleWhoseWindowFitsTheWorkArea) {
    struct ScaleCase {
        const char* what;
        Size screen;
        Size workArea;
        int most;
        // The scale stays 1 even when the window is shrunk below the screen size, so only the
        // window size tells the two apart.
        WindowScale expected;
    };
    // Both sides must fit: 1920x1053 has room for a 640x480 screen three times across but only
    // twice down, so 2. For the netbook, 576 / 640 = 0.9 and 480 * 0.9 = 432.
    const ScaleCase cases[] = {
        {"a 1080p desktop with a panel: portrait at once",
         {480, 640},
         {1920, 1053},
         4,
         {1, {480, 640}}},
        {"the same desktop, landscape: twice", {640, 480}, {1920, 1053}, 4, {2, {1280, 960}}},
        {"a 4K desktop: three times", {480, 640}, {3840, 2100}, 4, {3, {1440, 1920}}},
        {"an exact fit counts", {480, 640}, {960, 1280}, 4, {2, {960, 1280}}},
        {"a large desktop stops at the most", {480, 640}, {7680, 4320}, 4, {4, {1920, 2560}}},
        {"an asked scale that fits is kept", {480, 640}, {3840, 2100}, 2, {2, {960, 1280}}},
        {"an asked scale that does not fit is reduced",
         {480, 640},
         {1920, 1053},
         3,
         {1, {480, 640}}},
        {"a netbook: not even once, shrunk to the height",
         {480, 640},
         {1024, 576},
         4,
         {1, {432, 576}}},
        {"a narrow work area: shrunk to the width", {640, 480}, {600, 1000}, 4, {1, {600, 450}}},
        {"an unknown work area takes the most", {480, 640}, {0, 0}, 2, {2, {960, 1280}}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowScale got = FitWindowScale(c.screen, c.workArea, c.most);
        EXPECT_EQ(got.scale, c.expected.scale);
        EXPECT_EQ(got.window, c.expected.window);
        // A zero work area means unknown, not empty, so it sets no bound on the window.
        if (c.workArea.width > 0) {
            EXPECT_LE(got.window.width, c.workArea.width);
            EXPECT_LE(got.window.height, c.workArea.height);
        }
    }
}

}  // namespace
}  // namespace melodeck
