// The wire format of the published values: the length in whole seconds with 1 for none,
// and the bits of "setting" and "available", each changed alone.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "IntegrationFixture.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;

class InformationValuesTest : public IntegrationFixture {};

// The fraction is dropped, not rounded, so 181.9 gives 181 and 0.4 gives 0. Zero, negative and NaN
// all count as no length, and 1e12, too big for 32 bits, stops at the maximum.
TEST_F(InformationValuesTest, DurationIsWholeSecondsAndOneWithoutALength) {
    const struct {
        double seconds;
        uint32_t published;
    } cases[] = {
        {181.9, 181u},       {0.4, 0u},  // a length, under a second
        {0.0, 1u},           {-1.0, 1u}, {std::numeric_limits<double>::quiet_NaN(), 1u},
        {1e12, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        values_.WriteDuration(c.seconds);
        EXPECT_EQ(Dword(u"duration"), c.published) << c.seconds;
    }
}

// The steps share one values_ object, so their order matters: each starts from the bits the step
// before left.
TEST_F(InformationValuesTest, EachReportChangesOnlyItsOwnBit) {
    const struct {
        const char* report;
        std::function<void(InformationValues&)> make;
        // Totals after the step, not the bit it changed. In setting, mute is 1, repeat 2 and
        // shuffle 4, so repeat off takes 7 to 5; in available, next is 1 and previous 2.
        uint32_t setting, available;
    } steps[] = {
        {"repeat on", [](auto& v) { v.OnPlayMode(PlayMode::Repeat, true); }, 2, 0},
        {"shuffle on", [](auto& v) { v.OnPlayMode(PlayMode::Shuffle, true); }, 6, 0},
        {"mute on", [](auto& v) { v.OnPlayMode(PlayMode::Mute, true); }, 7, 0},
        {"repeat off", [](auto& v) { v.OnPlayMode(PlayMode::Repeat, false); }, 5, 0},
        {"previous", [](auto& v) { v.OnNeighbour(Neighbour::Previous, true); }, 5, 2},
        {"next", [](auto& v) { v.OnNeighbour(Neighbour::Next, true); }, 5, 3},
        {"no previous", [](auto& v) { v.OnNeighbour(Neighbour::Previous, false); }, 5, 1},
        {"mute off", [](auto& v) { v.OnPlayMode(PlayMode::Mute, false); }, 4, 1},
    };
    for (const auto& step : steps) {
        step.make(values_);
        // The default of 0 lets a value not yet written pass as no bits set.
        EXPECT_EQ(Dword(u"setting", 0), step.setting) << step.report;
        EXPECT_EQ(Dword(u"available", 0), step.available) << step.report;
        EXPECT_EQ(values_.Available(), step.available) << step.report;
    }
    values_.OnVolume(40);
    // With no default given, a missing value would read as 0xDEADBEEF.
    EXPECT_EQ(Dword(u"volumn"), 40u);
}

}  // namespace
}  // namespace melodeck
