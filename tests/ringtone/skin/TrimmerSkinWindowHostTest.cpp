// The controls' host on the window system: notifications reach the dialog as posted
// messages, taps arrive as keys, invalidation marks the dialog for painting.
#include <gtest/gtest.h>

#include <vector>

#include "TrimmerSkinFixture.h"
#include "platform/clock/Clock.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"
#include "ringtone/skin/SkinContainer.h"
#include "ringtone/skin/WindowTrimHost.h"

namespace melodeck {
namespace {

// Drives a skin's controls through a headless window system and checks which messages a window
// receives. Dialog is the window's procedure and records notifications and keys in order. Pointer
// input goes into the container, whose controls act through WindowTrimHost on that window, so the
// checks depend on when the queue is pumped.
class Dialog : public WindowProcedure {
  public:
    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        // Other messages, such as those of window creation, stay out of the record, so the size
        // checks count just keys and notifications.
        if (message == TRIM_NOTIFY_MESSAGE || message == WM_KEYDOWN || message == WM_KEYUP) {
            seen.push_back({message, wParam, lParam});
            return 0;
        }
        return system->DefWindowProc(window, message, wParam, lParam);
    }
    struct Seen {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // Must be set before the window is created, because WindowProc uses it for each message it
    // does not record.
    WindowSystem* system = nullptr;
    std::vector<Seen> seen;
};

class TrimmerSkinWindowHostTest : public test::TrimmerSkinTestBase {};

TEST_F(TrimmerSkinWindowHostTest, NotificationsAndKeysReachTheDialog) {
    Skin(R"(<clipwright>
      <selection id="5"><defP x="0" y="0" width="100" height="40" backwardrectl="0" backwardrectt="0" backwardrectr="20" backwardrectb="20"/><defL/>
        <item/><item/></selection>
      <slider id="4"><defP x="0" y="50" width="100" height="10" progressrangel="0" progressranger="100"/><defL/></slider>
    </clipwright>)");
    ManualClock clock;
    WindowSystemOptions options;
    options.display = DisplayKind::Headless;
    options.clock = &clock;
    options.crossProcess = false;
    WindowSystem system(options);
    std::string error;
    ASSERT_TRUE(system.Start(&error)) << error;
    Dialog dialog;
    dialog.system = &system;
    WindowCreateInfo info;
    info.className = u"Dialog";
    info.style = WS_VISIBLE;
    info.procedure = &dialog;
    const WindowHandle window = system.CreateWindow(info);
    ASSERT_NE(window, 0u);
    system.PumpMessages();

    // Declared before the container, which is given its address, so it is destroyed after it.
    WindowTrimHost host(system, window);
    SkinContainer container(files_);
    ASSERT_TRUE(container.LoadTrimSkin(&host, 0x0409, kPath));
    // A tap on the backward zone of row 1: the key arrives at once (sent), the
    // selection notification after the queue runs (posted).
    ASSERT_TRUE(container.OnPointerDown(5, 25));
    ASSERT_EQ(dialog.seen.size(), 1u);
    EXPECT_EQ(dialog.seen[0].message, WM_KEYDOWN);
    EXPECT_EQ(dialog.seen[0].wParam, VK_LEFT);
    EXPECT_FALSE(system.GetUpdateRect(window).IsEmpty());
    system.PumpMessages();
    ASSERT_EQ(dialog.seen.size(), 2u);
    EXPECT_EQ(dialog.seen[1].message, TRIM_NOTIFY_MESSAGE);
    EXPECT_EQ(dialog.seen[1].wParam, TRIM_NOTIFY_SELECTION_CHANGED);
    // lParam carries the id the skin gives the control, here the selection's 5.
    EXPECT_EQ(dialog.seen[1].lParam, 5);
    container.OnPointerUp(5, 25);
    // No pump has run since the release, so the key-up is sent directly too.
    EXPECT_EQ(dialog.seen.back().message, WM_KEYUP);

    auto* slider = container.FindAs<CBmpSlider>(4);
    // This call alone queues a notification, without pointer input on the slider.
    slider->Initialise(0, 100, 3);
    system.PumpMessages();
    EXPECT_EQ(dialog.seen.back().wParam, TRIM_NOTIFY_CURRENT_CHANGED);
    EXPECT_EQ(dialog.seen.back().lParam, 4);
    // Locals are destroyed in reverse order, dialog before system, so the window goes while its
    // procedure still exists.
    system.DestroyWindow(window);
}

}  // namespace
}  // namespace melodeck
