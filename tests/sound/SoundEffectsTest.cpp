/*
 * Checks through a fake mixer when sound effects become available and how often the device is
 * opened. Each case runs one object through opening, opening again and closing, with availability
 * expected only between a successful open and the close.
 */
#include "sound/SoundEffects.h"

#include <gtest/gtest.h>

#include "../settings/SettingsFixture.h"

namespace melodeck {
namespace {

using test::FakeMixer;

TEST(SoundEffects, AvailableOnlyWhenDeviceZeroOpens) {
    struct Case {
        const char* name;
        int devices;
        bool opens;
        bool available;
        int openCalls;
    } cases[] = {
        {"no mixer device", 0, true, false, 0},
        {"device fails to open", 2, false, false, 1},
        {"device opens", 1, true, true, 1},
    };
    for (const auto& c : cases) {
        auto mixer = std::make_unique<FakeMixer>(c.devices, c.opens);
        // Taken before the move, which leaves mixer null; the counters are read through it while
        // effects is alive.
        FakeMixer* fake = mixer.get();
        SoundEffects effects(std::move(mixer));
        EXPECT_FALSE(effects.IsSoundEffectAvailable()) << c.name;
        EXPECT_EQ(effects.OpenMixer(), c.available) << c.name;
        EXPECT_EQ(effects.IsSoundEffectAvailable(), c.available) << c.name;
        EXPECT_EQ(fake->openCalls, c.openCalls) << c.name;
        if (c.openCalls) {
            EXPECT_EQ(fake->lastIndex, 0) << c.name;
        }
        // Opening again while open does not reopen.
        EXPECT_EQ(effects.OpenMixer(), c.available) << c.name;
        // A failed open is tried again, so 1 call becomes 2; without devices it stays 0.
        EXPECT_EQ(fake->openCalls, c.available ? 1 : c.openCalls * 2) << c.name;
        effects.CloseMixer();
        EXPECT_FALSE(effects.IsSoundEffectAvailable()) << c.name;
    }
}

}  // namespace
}  // namespace melodeck
