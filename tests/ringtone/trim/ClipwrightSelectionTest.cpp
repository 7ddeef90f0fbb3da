#include <gtest/gtest.h>

#include <vector>

#include "TrimStreamBuilder.h"
#include "ringtone/trim/ClipwrightSelection.h"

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
        ASSERT_EQ(selection.Compute(first, offsets, c.s, c.e), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(selection.startIndex, c.start);
        EXPECT_EQ(selection.endIndex, c.end);
    }
    // The start on the last frame itself fails (index 999 of 1001 entries is allowed,
    // 1000 is the end entry).
    ClipwrightSelection selection;
    EXPECT_FALSE(selection.Compute(first, EvenOffsets(0, 417, 38), 1, 2));
    EXPECT_TRUE(selection.Compute(first, EvenOffsets(0, 417, 39), 1, 2));
    EXPECT_EQ(selection.startIndex, 38u);
    EXPECT_EQ(selection.endIndex, 39u);
}

}  // namespace
}  // namespace melodeck
