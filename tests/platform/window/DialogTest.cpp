// Message boxes, edit dialogs, popup menus and the soft-key menu bar, driven by posted
// keys through their modal loops.
#include <atomic>
#include <chrono>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/canvas/Bitmap.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/ProgressPopup.h"

namespace melodeck::test {
namespace {

std::vector<MenuItem> SampleItems() {
    MenuItem more{MenuItem::Kind::Popup, 0, u"More", {{MenuItem::Kind::Command, 30, u"Deep", {}}}};
    return {{MenuItem::Kind::Command, 10, u"First", {}},
            {MenuItem::Kind::Separator, 0, u"", {}},
            {MenuItem::Kind::Command, 20, u"Second", {}},
            more};
}

TEST_F(WindowTest, MessageBoxAnswersByKeys) {
    struct Case {
        uint32_t style;
        std::vector<uint32_t> keys;
        int result;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
        {MB_YESNO | MB_ICONQUESTION, {VK_RIGHT, VK_RETURN}, IDNO},
        {MB_YESNO, {VK_ESCAPE}, IDNO},
        {MB_OKCANCEL, {VK_F2}, IDCANCEL},
        {MB_OKCANCEL, {VK_F1}, IDOK},
        {MB_OK | MB_ICONEXCLAMATION, {VK_DOWN, VK_RETURN}, IDOK},
    };
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    int beeps = 0;
    system_.SetBeepHandler([&](uint32_t) { ++beeps; });
    for (const Case& c : cases) {
        for (uint32_t key : c.keys) {
            system_.InjectKey(key, true);
            system_.InjectKey(key, false);
        }
        main.log.clear();
        EXPECT_EQ(MessageBox(system_, m, u"Delete this playlist?", u"Melodeck", c.style), c.result);
        // The owner was disabled for the loop and is active and enabled again.
        EXPECT_EQ(main.Count(WM_ENABLE), 2);
        EXPECT_TRUE(system_.IsWindowEnabled(m));
        EXPECT_EQ(system_.GetActiveWindow(), m);
        EXPECT_EQ(main.Count(WM_KEYDOWN), 0);  // the keys went to the box
        EXPECT_EQ(system_.FindWindow(u"Dialog"), 0u);
    }
    EXPECT_EQ(beeps, 3);  // the boxes with an icon
}

// A box open while the screen turns lays itself out for the new screen: across its
// width, inside it.
TEST_F(WindowTest, AMessageBoxFollowsTheScreenWhenItTurns) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    std::vector<Rect> boxes;
    main.onMessage = [&](uint32_t message, uintptr_t, intptr_t, intptr_t*) {
        if (message != WM_USER) return false;
        for (WindowHandle w : system_.EnumTopLevelWindows()) {
            if (system_.GetClassName(w) == u"Dialog") boxes.push_back(system_.GetWindowRect(w));
        }
        return true;
    };
    const Size before = system_.ScreenSize();
    system_.PostMessage(m, WM_USER, 0, 0);
    system_.InjectKey(0x78, true);  // F9 turns the screen
    system_.PostMessage(m, WM_USER, 0, 0);
    system_.InjectKey(VK_RETURN, true);
    MessageBox(system_, m, u"A note of two lines or more.", u"Note", MB_OK | MB_ICONEXCLAMATION);
    const Size after = system_.ScreenSize();
    ASSERT_EQ(after.width, before.height);
    ASSERT_EQ(boxes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Size screen = i == 0 ? before : after;
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].left, screen.width - boxes[i].right);  // centred across
        EXPECT_GT(boxes[i].Width(), screen.width * 9 / 10);
        EXPECT_GE(boxes[i].top, 0);
        EXPECT_LE(boxes[i].bottom, screen.height);
    }
}

TEST_F(WindowTest, OwnDialogsCanBeDismissedFromOutside) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    // While the box runs, a message to the main window closes every "Dialog" as the
    // program does before a remote command: cancel with the 0xABCD code first.
    main.onMessage = [&](uint32_t msg, uintptr_t, intptr_t, intptr_t*) {
        if (msg != WM_USER) return false;
        for (WindowHandle w : system_.EnumTopLevelWindows()) {
            if (system_.GetClassName(w) == u"Dialog") {
                system_.SendMessage(w, WM_COMMAND, 0xABCD0002, 0);
            }
        }
        return true;
    };
    system_.PostMessage(m, WM_USER, 0, 0);
    EXPECT_EQ(MessageBox(system_, m, u"Text", u"Caption", MB_YESNO), IDNO);
    system_.PostMessage(m, WM_USER, 0, 0);
    EXPECT_EQ(MessageBox(system_, m, u"Text", u"Caption", MB_OK), IDOK);
    system_.PostMessage(m, WM_USER, 0, 0);
    std::u16string text;
    EditDialogOptions options;
    options.caption = u"Name";
    EXPECT_EQ(EditDialog(system_, m, options, &text), IDCANCEL);
}

TEST_F(WindowTest, EditDialogEditsValidatesAndGraysOk) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    int refusals = 0;
    std::vector<std::u16string> changes;
    EditDialogOptions options;
    options.caption = u"New playlist";
    options.prompt = u"Name:";
    options.text = u"playlist1";
    options.onChange = [&](const std::u16string& t, MenuBar& bar) {
        changes.push_back(t);
        bar.EnableSoftKey(0, !t.empty());
    };
    options.onOk = [&](const std::u16string& t, WindowHandle) {
        if (t == u"taken") {
            ++refusals;
            return false;
        }
        return true;
    };
    // The whole text is selected: typing replaces it. Back deletes one character.
    for (char16_t c : std::u16string(u"takenx")) system_.InjectChar(c);
    system_.InjectKey(VK_ESCAPE, true);
    system_.InjectKey(VK_ESCAPE, false);
    system_.InjectKey(VK_RETURN, true);  // refused: stays open
    system_.InjectKey(VK_LEFT, true);
    system_.InjectChar(u'!');
    system_.InjectKey(VK_F1, true);  // the OK soft key
    std::u16string result;
    EXPECT_EQ(EditDialog(system_, m, options, &result), IDOK);
    EXPECT_EQ(result, u"take!n");
    EXPECT_EQ(refusals, 1);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), u"playlist1");

    // An empty text grays OK: neither Enter nor F1 ends the dialog, Cancel does.
    options.text = u"x";
    options.onOk = nullptr;
    system_.InjectChar(u'\b');
    system_.InjectKey(VK_BACK, true);
    system_.InjectKey(VK_RETURN, true);
    system_.InjectKey(VK_F1, true);
    system_.InjectKey(VK_F2, true);
    EXPECT_EQ(EditDialog(system_, m, options, &result), IDCANCEL);
}

// A soft key is taken by the window system itself: the loop must see that it ended the
// dialog although no message follows (a real key press, after the dialog has painted).
TEST_F(WindowTest, EditDialogEndsOnItsSoftKeyWithNothingQueuedBehind) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    std::atomic<bool> opened = false;
    std::atomic<bool> returned = false;
    std::atomic<bool> rescued = false;
    EditDialogOptions options;
    options.caption = u"New playlist";
    options.text = u"mine";
    options.onChange = [&](const std::u16string&, MenuBar&) { opened = true; };
    std::thread user([&] {
        while (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // painted, idle
        system_.InjectKey(VK_F1, true);
        system_.InjectKey(VK_F1, false);
        for (int i = 0; i < 1000 && !returned; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!returned) {
            rescued = true;
            system_.InjectChar(u'x');
        }
    });
    std::u16string result;
    EXPECT_EQ(EditDialog(system_, m, options, &result), IDOK);
    returned = true;
    user.join();
    EXPECT_FALSE(rescued) << "the dialog waited for more input after OK";
    EXPECT_EQ(result, u"mine");
}

TEST(PopupMenuTest, ChecksRadioGroupsGrayingAndRemoval) {
    PopupMenu menu(SampleItems());
    EXPECT_TRUE(menu.CheckItem(30, true));  // found in the submenu
    EXPECT_TRUE(menu.IsChecked(30));
    EXPECT_TRUE(menu.CheckRadioItem(10, 20, 20));
    EXPECT_TRUE(menu.IsChecked(20));
    EXPECT_FALSE(menu.IsChecked(10));
    EXPECT_TRUE(menu.Find(20)->radio);
    EXPECT_TRUE(menu.CheckRadioItem(10, 20, 10));
    EXPECT_FALSE(menu.IsChecked(20));
    EXPECT_TRUE(menu.EnableItem(10, false));
    EXPECT_TRUE(menu.IsGrayed(10));
    EXPECT_FALSE(menu.EnableItem(99, false));
    EXPECT_TRUE(menu.RemoveItem(20));
    EXPECT_EQ(menu.Find(20), nullptr);
    EXPECT_EQ(menu.Count(), 3u);
    EXPECT_TRUE(menu.RemoveAt(2));  // the "More" submenu
    EXPECT_EQ(menu.Find(30), nullptr);
    EXPECT_FALSE(menu.RemoveAt(5));
    MenuResource resource{120, {{MenuItem::Kind::Popup, 0, u"Songs", SampleItems()}}};
    EXPECT_EQ(PopupMenu::FromResource(resource, 0).Count(), 4u);
    EXPECT_EQ(PopupMenu::FromResource(resource, 4).Count(), 0u);
}

TEST_F(WindowTest, PopupMenuChoosesByKeysAndSkipsGrayedItems) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    PopupMenu menu(SampleItems());
    struct Case {
        std::vector<uint32_t> keys;
        uint32_t chosen;
    } cases[] = {
        {{VK_RETURN}, 10},
        {{VK_DOWN, VK_RETURN}, 20},                  // the separator is skipped
        {{VK_UP, VK_RIGHT, VK_RETURN}, 30},          // wraps to "More", opens it
        {{VK_UP, VK_RIGHT, VK_LEFT, VK_ESCAPE}, 0},  // back out of both levels
        {{VK_F1}, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t key : c.keys) system_.InjectKey(key, true);
        EXPECT_EQ(TrackPopupMenu(system_, menu, m, {0, 300}, TPM_RETURNCMD), c.chosen);
    }
    menu.EnableItem(10, false);
    system_.InjectKey(VK_RETURN, true);  // grayed: nothing
    system_.InjectKey(VK_DOWN, true);
    system_.InjectKey(VK_RETURN, true);
    EXPECT_EQ(TrackPopupMenu(system_, menu, m, {0, 300}), 20u);
    system_.PumpMessages();
    ASSERT_EQ(main.Count(WM_COMMAND), 1);  // posted without TPM_RETURNCMD
    EXPECT_EQ(LoWord(main.Of(WM_COMMAND)[0].wParam), 20);
}

TEST_F(WindowTest, PopupMenuTapChoosesAndATapOutsideCancels) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    PopupMenu menu(SampleItems());
    // Rows of 40 pixels from y = 101: "First", separator (9), "Second".
    system_.InjectStylus({20, 160}, WM_LBUTTONDOWN);
    system_.InjectStylus({20, 160}, WM_LBUTTONUP);
    EXPECT_EQ(TrackPopupMenu(system_, menu, m, {0, 100}, TPM_RETURNCMD), 20u);
    system_.InjectStylus({400, 600}, WM_LBUTTONDOWN);
    EXPECT_EQ(TrackPopupMenu(system_, menu, m, {0, 100}, TPM_RETURNCMD), 0u);
    system_.PumpMessages();
    EXPECT_EQ(main.Count(WM_LBUTTONDOWN), 0);  // the cancelling tap is swallowed
}

// Opened by a tap and hold: the list under the stylus holds it (capture) until the
// release. The release chooses nothing, even over an item; the next tap chooses.
TEST_F(WindowTest, PopupMenuOpenedWhileTheStylusIsHeldTakesTheNextTap) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    Recorder list(system_);
    WindowHandle panel = Child(list, m, {0, 0, 300, 400});
    PopupMenu menu(SampleItems());
    // Rows of 40 pixels from y = 101: "First", separator (9), "Second".
    system_.SetCapture(panel);
    system_.InjectStylus({20, 120}, WM_LBUTTONUP);  // the hold's release, over "First"
    system_.InjectStylus({20, 160}, WM_LBUTTONDOWN);
    system_.InjectStylus({20, 160}, WM_LBUTTONUP);
    EXPECT_EQ(TrackPopupMenu(system_, menu, m, {0, 100}, TPM_RETURNCMD), 20u);
    EXPECT_EQ(system_.GetCapture(), 0u);
    system_.PumpMessages();
    EXPECT_EQ(list.Count(WM_LBUTTONDOWN) + list.Count(WM_LBUTTONUP), 0);
}

TEST_F(WindowTest, MenuBarSoftKeysAndTheBackKey) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    MenuBarResource resource;
    resource.id = 121;
    resource.left = {143, u"Library", {}};
    resource.right = {141, u"Menu", SampleItems()};
    MenuBar bar(system_, m, resource);
    ASSERT_TRUE(bar.IsValid());
    EXPECT_EQ(system_.GetWindowRect(bar.Window()),
              (Rect{0, kScreenLong - MenuBar::kHeight, kScreenShort, kScreenLong}));
    EXPECT_EQ(bar.MenuItemText(20), u"Second");
    EXPECT_NE(bar.MenuById(141), nullptr);

    system_.InjectKey(VK_F1, true);
    system_.InjectKey(VK_F1, false);
    system_.InjectKey(VK_F2, true);  // opens the menu, whose loop takes the next keys
    system_.InjectKey(VK_DOWN, true);
    system_.InjectKey(VK_RETURN, true);
    system_.PumpMessages();
    auto commands = main.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(LoWord(commands[0].wParam), 143);
    EXPECT_EQ(LoWord(commands[1].wParam), 20);
    EXPECT_EQ(main.Count(WM_KEYDOWN), 0);

    // A disabled soft key does nothing; gray and check work through the bar.
    bar.EnableSoftKey(0, false);
    system_.InjectKey(VK_F1, true);
    system_.PumpMessages();
    EXPECT_EQ(main.Count(WM_COMMAND), 2);
    EXPECT_TRUE(bar.CheckMenuRadioItem(10, 20, 20));
    EXPECT_TRUE(bar.SoftKeyMenu(1)->IsChecked(20));
    EXPECT_TRUE(bar.RemoveMenuItem(10));
    EXPECT_EQ(bar.MenuItemText(10), u"");

    // Back overridden: reported as a hot key, down and up.
    bar.OverrideBackKey(true);
    system_.InjectKey(VK_ESCAPE, true);
    system_.InjectKey(VK_ESCAPE, false);
    system_.PumpMessages();
    auto hotKeys = main.Of(WM_HOTKEY);
    ASSERT_EQ(hotKeys.size(), 2u);
    EXPECT_EQ(hotKeys[0].lParam, MakeLParam(0, VK_ESCAPE));
    EXPECT_EQ(hotKeys[1].lParam, MakeLParam(MOD_KEYUP, VK_ESCAPE));
    // A window that does not want it hands it back as a plain key.
    system_.SendHotKeyToFocus(hotKeys[1].lParam);
    ASSERT_EQ(main.Count(WM_KEYUP), 1);
    EXPECT_EQ(main.Of(WM_KEYUP)[0].wParam, VK_ESCAPE);
    // Not overridden: the application goes to the background.
    bar.OverrideBackKey(false);
    main.log.clear();
    system_.InjectKey(VK_ESCAPE, true);
    system_.PumpMessages();
    EXPECT_EQ(main.Count(WM_HOTKEY), 0);
    ASSERT_EQ(main.Count(WM_ACTIVATE), 1);
    EXPECT_EQ(main.Of(WM_ACTIVATE)[0].wParam, WA_INACTIVE);
    EXPECT_EQ(system_.GetForegroundWindow(), 0u);

    // Turning the screen keeps the bar at the bottom.
    system_.Turn();
    EXPECT_EQ(system_.GetWindowRect(bar.Window()),
              (Rect{0, kScreenShort - MenuBar::kHeight, kScreenLong, kScreenShort}));
}

TEST_F(WindowTest, ProgressPopupReportsItsButtonAndProgressFromAWorker) {
    Recorder main(system_);
    WindowHandle m = TopLevel(main);
    ProgressPopup popup(system_, m, u"Copying");
    ASSERT_TRUE(popup.Show(u"Copying", u"Cancel", 0x1000));
    Rect r = system_.GetWindowRect(popup.Window());
    EXPECT_EQ(r.Width(), 640 * 160 / 320);
    EXPECT_EQ(r.Height(), 640 * 84 / 320);
    std::thread worker([&] {
        popup.SetProgress(50, 200);
        popup.SetFinished(true);
    });
    worker.join();
    EXPECT_EQ(popup.Percent(), 25);
    EXPECT_TRUE(popup.IsFinished());
    system_.InjectKey(VK_RETURN, true);
    system_.PumpMessages();
    ASSERT_EQ(main.Count(WM_COMMAND), 1);
    EXPECT_EQ(LoWord(main.Of(WM_COMMAND)[0].wParam), 0x1000);
    popup.Hide();
    EXPECT_EQ(system_.GetActiveWindow(), m);
}

TEST_F(WindowTest, WaitCursorNestsAndLeavesTheScreenBitmapAlone) {
    Recorder main(system_, Rgb(10, 20, 30));
    TopLevel(main);
    system_.SetWaitCursor(true);
    system_.SetWaitCursor(true);
    system_.SetWaitCursor(false);
    EXPECT_TRUE(system_.IsWaitCursor());
    EXPECT_EQ(system_.CaptureScreen().GetPixel(kScreenShort / 2, kScreenLong / 2), Rgb(10, 20, 30));
    system_.SetWaitCursor(false);
    system_.SetWaitCursor(false);  // one too many changes nothing
    EXPECT_FALSE(system_.IsWaitCursor());
    system_.SetWaitCursor(true);
    EXPECT_TRUE(system_.IsWaitCursor());
}

}  // namespace
}  // namespace melodeck::test
