#include <gtest/gtest.h>

#include <vector>

#include "TrimStreamBuilder.h"
#include "ringtone/ClipwrightSelection.h"

namespace melodeck {
namespace {

// 44,100 Hz layer III: 38.28125 frames per second.
Mp3FrameInfo FirstFrame(uint32_t position = 0) {
    Mp3FrameInfo frame;
    EXPECT_TRUE(frame.ParseHeader(test::TrimHeaderWord({}), position));
    return frame;
}

std::vector<uint32_t> EvenOffsets(uint32_t first, uint32_t frameLength, uint32_t frames) {
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i <= frames; ++i) offsets.push_back(first + i * frameLength);
    return offsets;
}

TEST(ClipwrightSelectionTest, FrameRateModeCountsFramesAndClampsTheEnd) {
    const Mp3FrameInfo first = FirstFrame();
    const Mp3XingInfo noXing;
    const auto offsets = EvenOffsets(0, 417, 1000);  // 26.1 s
    const struct {
        int32_t s, e;
        bool ok;
        uint32_t start, end;
    } cases[] = {
        {0, 10, true, 0, 383},      // 382.8125 rounds up: frames 0 to 382
        {5, 15, true, 191, 575},    // 191.4 down, 574.2 up
        {20, 40, true, 765, 1000},  // clamped to the end entry
        {26, 27, true, 995, 1000},
        {27, 30, false, 0, 0},  // starts past the last frame (1033 >=
                                // 1000)
        {10, 10, false, 0, 0},
        {10, 9, false, 0, 0},
        {-1, 5, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << ".." << c.e);
        ClipwrightSelection selection;
        ASSERT_EQ(selection.Compute(first, noXing, offsets, ClipwrightSelection::kModeFrameRate,
                                    c.s, c.e),
                  c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(selection.startIndex, c.start);
        EXPECT_EQ(selection.endIndex, c.end);
    }
    // The start on the last frame itself fails (index 999 of 1001 entries is allowed,
    // 1000 is the end entry).
    ClipwrightSelection selection;
    EXPECT_FALSE(selection.Compute(first, noXing, EvenOffsets(0, 417, 38), 0, 1, 2));
    EXPECT_TRUE(selection.Compute(first, noXing, EvenOffsets(0, 417, 39), 0, 1, 2));
    EXPECT_EQ(selection.startIndex, 38u);
    EXPECT_EQ(selection.endIndex, 39u);
}

TEST(ClipwrightSelectionTest, TocModeFindsTheStartThroughTheXingHeader) {
    // A Xing frame at 1000, then 1000 frames; the table says the first half of the time
    // holds a quarter of the bytes (a quiet start of a VBR file).
    const Mp3FrameInfo first = FirstFrame(1000);
    const auto offsets = EvenOffsets(1417, 417, 1000);
    std::vector<uint8_t> toc(100);
    for (int p = 0; p < 100; ++p)
        toc[p] = static_cast<uint8_t>(p < 50 ? p * 64 / 50 : 64 + (p - 50) * 192 / 50);
    test::TrimFrameSpec spec{};
    const std::string frameBytes = test::TrimXingFrame(spec, {.tocEntries = toc});
    Mp3XingInfo xing;
    xing.hasXing = xing.framesPresent = xing.bytesPresent = xing.tocPresent = true;
    xing.tagOffset = 36;
    xing.firstFramePosition = 1000;
    xing.firstFrameLength = 417;
    xing.frameBytes.assign(frameBytes.begin(), frameBytes.end());

    // T = 1152 / 44100 x 1001 = 26.149 s; s = 13 -> p = 49 -> entry 62 ->
    // target 1000 + floor(417417 x 62 / 256) = 102093 -> first offset >= it: index 242.
    ClipwrightSelection selection;
    ASSERT_TRUE(selection.Compute(first, xing, offsets, ClipwrightSelection::kModeToc, 13, 15));
    EXPECT_EQ(selection.startIndex, 242u);
    EXPECT_EQ(selection.endIndex, 242u + 77 + 1);  // ceil(2 x 38.28125) + 1

    // Without a table the bytes are spread evenly over T: 1000 + 417417 / T x 13 = 208524
    // -> index 497.
    xing.tocPresent = false;
    ASSERT_TRUE(selection.Compute(first, xing, offsets, ClipwrightSelection::kModeToc, 13, 15));
    EXPECT_EQ(selection.startIndex, 497u);

    // A start past the announced length reads the last entry, not beyond the table.
    xing.tocPresent = true;
    toc[99] = 255;
    xing.frameBytes = std::vector<uint8_t>(frameBytes.begin(), frameBytes.end());
    xing.frameBytes[xing.TocOffset() + 99] = 255;
    ASSERT_TRUE(selection.Compute(first, xing, offsets, ClipwrightSelection::kModeToc, 40, 45));
    EXPECT_EQ(selection.startIndex, 997u);  // 1000 + floor(417417 x 255 / 256) = 416786
    EXPECT_EQ(selection.endIndex, 1000u);
}

}  // namespace
}  // namespace melodeck
