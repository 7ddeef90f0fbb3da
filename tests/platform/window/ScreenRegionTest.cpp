// The parts of a screen region: far parts stay apart, touching ones merge, a full region
// grows its nearest part, and validation drops what it covers.
#include "platform/window/ScreenRegion.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

TEST(ScreenRegionTest, KeepsFarPartsApartAndMergesTouchingOnes) {
    ScreenRegion region;
    region.Add({24, 24, 456, 72});    // the title line
    region.Add({26, 340, 454, 376});  // the time, far below
    region.Add({});                   // nothing
    ASSERT_EQ(region.Parts().size(), 2u);
    EXPECT_EQ(region.Bounds(), (Rect{24, 24, 456, 376}));

    region.Add({30, 320, 450, 340});  // the slider, touching the time: one part
    ASSERT_EQ(region.Parts().size(), 2u);
    EXPECT_EQ(region.Parts()[1], (Rect{26, 320, 454, 376}));

    region.Add({0, 60, 480, 330});  // overlapping both: everything in one part
    ASSERT_EQ(region.Parts().size(), 1u);
    EXPECT_EQ(region.Parts()[0], (Rect{0, 24, 480, 376}));

    region.RemoveInside({0, 0, 100, 100});  // does not cover it
    EXPECT_FALSE(region.IsEmpty());
    EXPECT_EQ(region.TakePart(), (Rect{0, 24, 480, 376}));
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_EQ(region.TakePart(), Rect{});
}

TEST(ScreenRegionTest, AFullRegionGrowsThePartItGrowsLeast) {
    ScreenRegion region;
    for (std::size_t i = 0; i < ScreenRegion::kMaxParts; ++i) {
        const int x = static_cast<int>(i) * 20;
        region.Add({x, 0, x + 10, 10});
    }
    ASSERT_EQ(region.Parts().size(), ScreenRegion::kMaxParts);
    region.Add({302, 20, 308, 30});  // nearest to the last part (300..310)
    ASSERT_EQ(region.Parts().size(), ScreenRegion::kMaxParts);
    EXPECT_EQ(region.Bounds(), (Rect{0, 0, 310, 30}));
    EXPECT_EQ(region.Parts().back(), (Rect{300, 0, 310, 30}));

    region.RemoveInside({0, 0, 95, 10});  // the first five parts
    EXPECT_EQ(region.Parts().size(), ScreenRegion::kMaxParts - 5);
}

}  // namespace
}  // namespace melodeck
