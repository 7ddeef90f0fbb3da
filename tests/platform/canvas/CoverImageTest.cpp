// Covers decoded and scaled for the player: the filter's arithmetic, JPEG at a reduced
// scale, and damaged or oversized pictures refused.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/canvas/BitmapScaler.h"
#include "platform/canvas/CoverImage.h"
#include "platform/canvas/JpegDecoder.h"

namespace melodeck {
namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file, so a failed write
// shows up later as a failed decode.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int, so that EOF stays distinct from the byte 0xFF, which begins every JPEG marker.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

std::vector<uint8_t> Png(const Bitmap& b) {
    test::TempDir dir;
    const std::string path = (dir.path() / "p.png").string();
    EXPECT_TRUE(b.SavePng(path));
    return ReadAll(path);
}

// The encoding is lossy even at quality 90, so colours that went through here are compared with
// ExpectNear; those from Png can be compared exactly.
std::vector<uint8_t> Jpeg(const Bitmap& b) {
    test::TempDir dir;
    const std::string path = (dir.path() / "p.jpg").string();
    EXPECT_EQ(IMG_SaveJPG(b.Surface(), path.c_str(), 90), 0) << IMG_GetError();
    return ReadAll(path);
}

// Within a JPEG encoder's rounding of a flat colour.
void ExpectNear(Colour actual, Colour expected, int tolerance = 3) {
    EXPECT_NEAR(RedOf(actual), RedOf(expected), tolerance);
    EXPECT_NEAR(GreenOf(actual), GreenOf(expected), tolerance);
    EXPECT_NEAR(BlueOf(actual), BlueOf(expected), tolerance);
}

TEST(BitmapScaler, AveragesByTheAreaEachPixelCovers) {
    // 3 -> 2: each new pixel covers one and a half old ones.
    Bitmap row(3, 1);
    // The first new pixel takes all of 0 and half of 90: (0 + 45) / 1.5 = 30. The second takes the
    // other half and all of 180: (45 + 180) / 1.5 = 150.
    row.SetPixel(0, 0, Rgb(0, 0, 0));
    row.SetPixel(1, 0, Rgb(90, 90, 90));
    row.SetPixel(2, 0, Rgb(180, 180, 180));
    const Bitmap two = ScaleBitmap(row, row.Bounds(), {2, 1});
    EXPECT_EQ(two.GetPixel(0, 0), Rgb(30, 30, 30));
    EXPECT_EQ(two.GetPixel(1, 0), Rgb(150, 150, 150));

    // A checkerboard shrunk to one pixel is its average, not one of its squares.
    Bitmap board(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) board.SetPixel(x, y, (x + y) % 2 ? Rgb(255, 255, 255) : 0);
    }
    // Eight of the sixteen squares are white, so the mean is 127.5; the tolerance of 1 accepts
    // rounding either way.
    ExpectNear(ScaleBitmap(board, board.Bounds(), {1, 1}).GetPixel(0, 0), Rgb(128, 128, 128), 1);

    // Transparent pixels weigh nothing in the colour: no dark fringe.
    Bitmap edge(2, 1);
    // Alpha averages to (0 + 255) / 2 = 127.5, while the colour is weighted by alpha and stays
    // 250. An unweighted mean would darken it to 125.
    edge.SetPixel(0, 0, 0, 0);
    edge.SetPixel(1, 0, Rgb(250, 250, 250));
    const Bitmap one = ScaleBitmap(edge, edge.Bounds(), {1, 1});
    EXPECT_EQ(one.GetPixel(0, 0), Rgb(250, 250, 250));
    EXPECT_NEAR(one.GetAlpha(0, 0), 128, 1);

    // Enlarging interpolates between neighbours.
    Bitmap pair(2, 1);
    pair.SetPixel(0, 0, 0);
    pair.SetPixel(1, 0, Rgb(200, 200, 200));
    // New pixel centres fall at 0.25, 0.75, 1.25 and 1.75 in old coordinates, and the old centres
    // are at 0.5 and 1.5. Pixel 1 is a quarter of the way between them, hence 50; pixels 0 and 3
    // lie outside the centres and keep the end colours.
    const Bitmap four = ScaleBitmap(pair, pair.Bounds(), {4, 1});
    EXPECT_EQ(four.GetPixel(0, 0), 0);
    EXPECT_EQ(four.GetPixel(1, 0), Rgb(50, 50, 50));
    EXPECT_EQ(four.GetPixel(3, 0), Rgb(200, 200, 200));
}

TEST(BitmapScaler, TakesTheCentredSquare) {
    Bitmap wide(300, 100, Rgb(255, 0, 0));
    // Only columns 100 to 199 are blue, exactly the centred 100 x 100 square. Red in either
    // checked corner would mean the crop is off centre or the filter reads beyond it.
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) wide.SetPixel(x, y, Rgb(0, 0, 255));
    }
    const Bitmap square = ScaleToSquare(wide, 50);
    ASSERT_EQ(square.GetSize(), (Size{50, 50}));
    EXPECT_EQ(square.GetPixel(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(square.GetPixel(49, 49), Rgb(0, 0, 255));
}

TEST(CoverImage, DecodesJpegAtTheScaleThatCoversTheSide) {
    const Colour colour = Rgb(200, 40, 120);
    const std::vector<uint8_t> jpeg = Jpeg(Bitmap(1600, 1200, colour));
    Bitmap reduced;
    // Both sides must still cover the request: 1/4 gives 400 x 300, while 1/8 gives 200 x 150 and
    // 150 is below 200. For 100 x 100, 1/8 is enough; for 1000 x 1000 even 1/2 (800 x 600) falls
    // short, so the full size is kept.
    ASSERT_TRUE(DecodeJpegScaled(jpeg, {200, 200}, 4096 * 4096, &reduced));
    EXPECT_EQ(reduced.GetSize(), (Size{400, 300}));  // at 1/8 it would be too low
    ASSERT_TRUE(DecodeJpegScaled(jpeg, {100, 100}, 4096 * 4096, &reduced));
    EXPECT_EQ(reduced.GetSize(), (Size{200, 150}));
    ASSERT_TRUE(DecodeJpegScaled(jpeg, {1000, 1000}, 4096 * 4096, &reduced));
    EXPECT_EQ(reduced.GetSize(), (Size{1600, 1200}));
    // The third argument limits the pixel count: 1600 x 1200 is 1,920,000, above the 1,000,000
    // allowed here.
    EXPECT_FALSE(DecodeJpegScaled(jpeg, {1000, 1000}, 1000 * 1000, &reduced));

    Bitmap cover;
    ASSERT_TRUE(DecodeCover(jpeg, 176, &cover));
    EXPECT_EQ(cover.GetSize(), (Size{176, 176}));
    ExpectNear(cover.GetPixel(88, 88), colour);
    ASSERT_TRUE(DecodeCover(Png(Bitmap(40, 40, colour)), 176, &cover));
    EXPECT_EQ(cover.GetSize(), (Size{176, 176}));
    EXPECT_EQ(cover.GetPixel(100, 10), colour);
}

TEST(CoverImage, RefusesDamagedAndHugePictures) {
    const std::vector<uint8_t> jpeg = Jpeg(Bitmap(64, 64, Rgb(1, 2, 3)));
    const std::vector<uint8_t> png = Png(Bitmap(64, 64, Rgb(1, 2, 3)));
    // The JPEG's frame header claims 10000 x 10000: refused before anything is decoded.
    std::vector<uint8_t> huge = jpeg;
    // The scan starts after the two-byte start marker and looks for a baseline (C0) or progressive
    // (C2) frame header. Height is at offset 5 and width at offset 7, high byte first, so 10000 is
    // written as 0x27, 0x10. The loop bound keeps offset 8 inside the vector.
    for (std::size_t i = 2; i + 9 < huge.size(); ++i) {
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            huge[i + 5] = 10000 >> 8;
            huge[i + 6] = 10000 & 0xFF;
            huge[i + 7] = 10000 >> 8;
            huge[i + 8] = 10000 & 0xFF;
            break;
        }
    }
    // A PNG of 20000 x 20000 by its header.
    std::vector<uint8_t> bigPng = png;
    // Width and height are big-endian 32-bit values at offsets 16 and 20. The upper two bytes are
    // already zero for a side of 64, so only the lower two are written.
    for (int i : {16, 20}) {
        bigPng[i + 2] = 20000 >> 8;
        bigPng[i + 3] = 20000 & 0xFF;
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"JpegOf100Megapixels", huge},
        {"PngOf400Megapixels", bigPng},
        {"TruncatedJpeg", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)}},
        {"TruncatedPng", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}},
        {"NotAnImage", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"Empty", {}},
    };
    for (const auto& c : cases) {
        // The 1 x 1 bitmap is a marker: a width still at 1 after the call shows that a refused
        // picture leaves the caller's bitmap at its old size.
        Bitmap cover(1, 1);
        EXPECT_FALSE(DecodeCover(c.bytes, 100, &cover)) << c.name;
        EXPECT_EQ(cover.Width(), 1) << c.name;
    }
}

}  // namespace
}  // namespace melodeck
