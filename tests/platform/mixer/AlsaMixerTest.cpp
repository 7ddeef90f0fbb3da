#include "platform/mixer/AlsaMixer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace melodeck {
namespace {

// Whatever this machine has, asking is silent and the answers agree: a device opens
// only when there is one.
TEST(AlsaMixer, ReportsWhatTheMachineHasWithoutPrinting) {
    ::testing::internal::CaptureStderr();
    AlsaMixer mixer;
    int devices = mixer.DeviceCount();
    bool opened = devices > 0 && mixer.Open(0);
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_GE(devices, 0);
    EXPECT_EQ(mixer.IsOpen(), opened);
    if (devices == 0) {
        EXPECT_EQ(printed, "");
    }
    AlsaMixer moved(std::move(mixer));
    EXPECT_EQ(moved.IsOpen(), opened);
    EXPECT_FALSE(mixer.IsOpen());  // NOLINT(bugprone-use-after-move): moved-from is closed
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
}

// A configuration that names no usable card: the open fails and ALSA's own error lines
// do not reach stderr.
TEST(AlsaMixer, MissingCardIsSilent) {
    ::testing::internal::CaptureStderr();
    AlsaMixer mixer;
    EXPECT_FALSE(mixer.Open(31));  // "hw:31" does not exist on any ordinary machine
    std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_FALSE(mixer.IsOpen());
}

}  // namespace
}  // namespace melodeck
