// Fills, blits, the colour key, clipping and image lists on off-screen canvases.
#include <gtest/gtest.h>

#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/ImageList.h"

namespace melodeck {
namespace {

constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kKey = Rgb(255, 0, 255);
constexpr Colour kBlue = Rgb(0, 0, 255);
constexpr Colour kGreen = Rgb(0, 255, 0);

// A 4x2 source: key, blue, green, key / blue, key, key, green.
Bitmap MakeSource() {
    // The fill supplies the four key pixels, so the calls below set just the other four.
    Bitmap b(4, 2, kKey);
    b.SetPixel(1, 0, kBlue);
    b.SetPixel(2, 0, kGreen);
    b.SetPixel(0, 1, kBlue);
    b.SetPixel(3, 1, kGreen);
    return b;
}

TEST(BlitTest, ColourIsBgrInTheLowBytes) {
    Bitmap b(1, 1, Rgb(0x12, 0x34, 0x56));
    // Red is the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
    EXPECT_EQ(b.GetPixel(0, 0), 0x563412u);
}

TEST(BlitTest, TransparentBlitSkipsKeyPixelsExactly) {
    OffscreenCanvas canvas(6, 4, kRed);
    Bitmap src = MakeSource();
    // Source pixel (x, y) lands at (x + 1, y + 1), so the blue at (1, 0) appears at (2, 1). The
    // one-pixel red border shows that nothing is drawn outside the target.
    canvas.TransparentBlit(src, src.Bounds(), Rect::FromSize(1, 1, 4, 2), kKey);
    const Bitmap& out = canvas.GetBitmap();
    const Colour expected[4][6] = {
        {kRed, kRed, kRed, kRed, kRed, kRed},
        {kRed, kRed, kBlue, kGreen, kRed, kRed},
        {kRed, kBlue, kRed, kRed, kGreen, kRed},
        {kRed, kRed, kRed, kRed, kRed, kRed},
    };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(out.GetPixel(x, y), expected[y][x]) << x << "," << y;
    }
}

TEST(BlitTest, NoColourKeyDrawsEveryPixelAndStretchDoublesThem) {
    OffscreenCanvas canvas(8, 4, kRed);
    Bitmap src = MakeSource();
    // With kNoColour the magenta pixels are copied like the others. Both sides double, so target
    // (5, 3) must show source (2, 1), a key pixel.
    canvas.TransparentBlit(src, src.Bounds(), Rect::FromSize(0, 0, 8, 4), kNoColour);
    const Bitmap& out = canvas.GetBitmap();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(out.GetPixel(x, y), src.GetPixel(x / 2, y / 2));
    }
}

TEST(BlitTest, ClipAndCanvasEdgesLimitEveryOperation) {
    OffscreenCanvas canvas(6, 6, kRed);
    // Right and bottom are exclusive: this clip admits columns and rows 2 and 3, however large the
    // fill.
    canvas.SetClip({2, 2, 4, 4});
    canvas.Fill({0, 0, 6, 6}, kBlue);
    Bitmap green(10, 10, kGreen);
    // The blit starts at (4, 4), just outside the clip, so without this reset it would draw
    // nothing.
    canvas.ResetClip();
    canvas.Blit(green, green.Bounds(), {4, 4});  // runs over the edge
    const Bitmap& out = canvas.GetBitmap();
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            Colour want = (x >= 4 && y >= 4)                     ? kGreen
                          : (x >= 2 && x < 4 && y >= 2 && y < 4) ? kBlue
                                                                 : kRed;
            EXPECT_EQ(out.GetPixel(x, y), want) << x << "," << y;
        }
    }
}

TEST(BlitTest, CanvasWithOriginDrawsInItsWindowOnly) {
    Bitmap screen(10, 10, kRed);
    // The window covers screen pixels 3 to 6 on both axes. Its own coordinates start at 0, so
    // window (0, 0) is screen (3, 3).
    BitmapCanvas window(screen, {3, 3}, Rect::FromSize(3, 3, 4, 4));
    EXPECT_EQ(window.GetSize(), (Size{4, 4}));
    window.Fill({-5, -5, 50, 50}, kBlue);
    EXPECT_EQ(screen.GetPixel(2, 2), kRed);
    EXPECT_EQ(screen.GetPixel(3, 3), kBlue);
    EXPECT_EQ(screen.GetPixel(6, 6), kBlue);
    EXPECT_EQ(screen.GetPixel(7, 7), kRed);
    // The clip is given in window coordinates and is cut to the 4x4 window, so 100 becomes 4.
    window.SetClip({1, 1, 100, 100});
    EXPECT_EQ(window.GetClip(), (Rect{1, 1, 4, 4}));
}

TEST(BlitTest, AlphaBlitBlendsAndCopyIgnoresAlpha) {
    Bitmap half(1, 1, kBlue);
    // Alpha 128 of 255 is about 0.502, so blue over red gives blue near 128 and red near 127. The
    // tolerance of 1 leaves room for rounding.
    half.SetPixel(0, 0, kBlue, 128);
    OffscreenCanvas canvas(2, 1, kRed);
    canvas.AlphaBlit(half, half.Bounds(), {0, 0});
    canvas.Blit(half, half.Bounds(), {1, 0});
    Colour blended = canvas.GetBitmap().GetPixel(0, 0);
    EXPECT_NEAR(RedOf(blended), 127, 1);
    EXPECT_NEAR(BlueOf(blended), 128, 1);
    EXPECT_EQ(canvas.GetBitmap().GetPixel(1, 0), kBlue);
}

TEST(BlitTest, ImageListCutsAStripAndDrawsMasked) {
    Bitmap strip(6, 2, kKey);
    strip.SetPixel(2, 0, kBlue);   // image 1, pixel (0,0)
    strip.SetPixel(5, 1, kGreen);  // image 2, pixel (1,1)
    ImageList list(2, 2);
    // Add returns the index of the first image it cut, here 0, while the 6-pixel strip yields
    // three 2-pixel images. An empty bitmap gives -1.
    EXPECT_EQ(list.Add(strip, kKey), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Add(Bitmap()), -1);
    OffscreenCanvas canvas(2, 2, kRed);
    // Both images go to the same place. The blue pixel survives the second draw because image 2
    // has the key colour there.
    EXPECT_TRUE(list.Draw(canvas, 1, {0, 0}));
    EXPECT_TRUE(list.Draw(canvas, 2, {0, 0}));
    EXPECT_FALSE(list.Draw(canvas, 3, {0, 0}));
    const Bitmap& out = canvas.GetBitmap();
    EXPECT_EQ(out.GetPixel(0, 0), kBlue);
    EXPECT_EQ(out.GetPixel(1, 1), kGreen);
    EXPECT_EQ(out.GetPixel(1, 0), kRed);
    EXPECT_EQ(out.GetPixel(0, 1), kRed);
}

TEST(BlitTest, EmptyBitmapsAndCanvasesAreHarmless) {
    OffscreenCanvas none;
    none.Fill({0, 0, 10, 10}, kBlue);
    EXPECT_EQ(none.GetSize(), (Size{0, 0}));
    OffscreenCanvas canvas(2, 2, kRed);
    canvas.Blit(Bitmap(), {0, 0, 2, 2}, {0, 0});
    // An empty target rectangle draws nothing, even with a valid source.
    canvas.StretchBlit(Bitmap(1, 1, kBlue), {0, 0, 1, 1}, {0, 0, 0, 0});
    EXPECT_EQ(canvas.GetBitmap().GetPixel(0, 0), kRed);
    EXPECT_FALSE(Bitmap(0, 5).IsValid());
}

}  // namespace
}  // namespace melodeck
