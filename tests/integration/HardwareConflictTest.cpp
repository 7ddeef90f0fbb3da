// Start-up conflicts over the hardware decoder: video call, camera, streaming player.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "TempDir.h"
#include "integration/HardwareConflict.h"
#include "platform/clock/Clock.h"
#include "platform/registry/Registry.h"

namespace melodeck {
namespace {

// Sleeps only count time, so that the ten reads 200 ms apart cost nothing.
class CountingClock : public Clock {
  public:
    uint32_t TickCount() override { return now; }
    void Sleep(uint32_t ms) override { now += ms; }
    // Charges the full time and asks once, even if the condition already held.
    bool WaitFor(uint32_t ms, const std::function<bool()>& done) override {
        now += ms;
        return done();
    }
    // Begins at 0 for each case, so its final value is the total time waited.
    uint32_t now = 0;
};

TEST(HardwareConflictTest, Table) {
    struct Case {
        const char* name;
        bool hardware;
        uint32_t videoCall;  // 0xFF: absent
        std::set<std::u16string> windows;
        uint32_t cameraDeactivate;  // 0xFF: absent
        uint32_t hwCodec;
        uint32_t streamDeactivate;  // 0xFF: absent
        bool conflict;
        // Ten reads have nine pauses between them: 9 * 200 = 1800. A case settled without repeated
        // reads waits 0.
        uint32_t waitedMs;
    };
    // The two DeActivate values work differently. A camera value that stays 0 or absent through
    // all the reads is a conflict, and 1 clears it at once. For streaming, an absent value is a
    // conflict at once, while one that stays 0 is none after the full wait. The first case sets
    // everything else to look busy, to show that without hardware decoding nothing else matters.
    const Case cases[] = {
        {"hardware decoding off", false, 1, {u"VelmorCamera"}, 0, 1, 1, false, 0},
        {"video call", true, 1, {}, 0xFF, 0, 0xFF, true, 0},
        {"nothing open", true, 0, {}, 0xFF, 1, 0xFF, false, 0},
        {"camera holds the decoder", true, 0xFF, {u"VelmorCamera"}, 0, 0, 0xFF, true, 1800},
        {"camera main window, value absent",
         true,
         0xFF,
         {u"CameraMain"},
         0xFF,
         0,
         0xFF,
         true,
         1800},
        {"camera released it", true, 0, {u"VelmorCamera"}, 1, 0, 0xFF, false, 0},
        {"streaming busy by default",
         true,
         0,
         {u"WCE_Streaming_Viewer_Window"},
         0xFF,
         1,
         0xFF,
         true,
         0},
        {"streaming idle", true, 0, {u"WCE_Streaming_Viewer_Window"}, 0xFF, 1, 0, false, 1800},
        {"streaming without the codec",
         true,
         0,
         {u"WCE_Streaming_Viewer_Window"},
         0xFF,
         0,
         1,
         false,
         0},
    };
    for (const Case& c : cases) {
        // A fresh registry for each case, so that a value marked absent cannot be left over from
        // the case before.
        test::TempDir dir;
        Registry registry;
        ASSERT_TRUE(registry.Configure(dir.str(), nullptr));
        const auto hklm = RegRoot::LocalMachine;
        if (c.videoCall != 0xFF)
            registry.SetDword(hklm, u"Software\\Velmor\\PHONE\\", u"VTCall", c.videoCall);
        if (c.cameraDeactivate != 0xFF) {
            // Lives under the current user, unlike the other values, which are read from the local
            // machine.
            registry.SetDword(RegRoot::CurrentUser, u"SOFTWARE\\Velmor\\Camera", u"DeActivate",
                              c.cameraDeactivate);
        }
        registry.SetDword(hklm, u"SOFTWARE\\Velmor\\Streaming", u"EnableHWCodec", c.hwCodec);
        if (c.streamDeactivate != 0xFF) {
            registry.SetDword(hklm, u"SOFTWARE\\Velmor\\Streaming", u"DeActivate",
                              c.streamDeactivate);
        }
        CountingClock clock;
        // The lambda replaces the search for open windows: a class counts as open if the case
        // lists it. The last argument is the class name of the camera's main window, which is
        // recognised besides VelmorCamera.
        HardwareConflict test(
            registry, clock,
            [&](std::u16string_view cls) { return c.windows.count(std::u16string(cls)) != 0; },
            u"CameraMain");
        EXPECT_EQ(test.Exists(c.hardware), c.conflict) << c.name;
        EXPECT_EQ(clock.now, c.waitedMs) << c.name;
    }
}

}  // namespace
}  // namespace melodeck
