// Message routing, timers on the manual clock, painting and input of the window system.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/canvas/Bitmap.h"

namespace melodeck::test {
namespace {

// Plain colours handed to recorders, so that one captured pixel tells which window painted there.
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kBlue = Rgb(0, 0, 255);
constexpr Colour kGreen = Rgb(0, 255, 0);

TEST_F(WindowTest, CreationSendsCreateAndSizeAndActivatesAVisibleTopLevel) {
    Recorder main(system_);
    WindowHandle w = TopLevel(main);
    ASSERT_NE(w, 0u);
    // Nothing has been pumped yet, so these messages were sent from within CreateWindow. The
    // ASSERT also keeps the indexing below inside the log.
    ASSERT_GE(main.log.size(), 3u);
    EXPECT_EQ(main.log[0].message, WM_CREATE);
    EXPECT_EQ(main.log[1].message, WM_SIZE);
    // TopLevel sets no position or size, and such a window fills the upright screen.
    EXPECT_EQ(main.log[1].lParam, MakeLParam(kScreenShort, kScreenLong));
    EXPECT_EQ(main.Of(WM_ACTIVATE).at(0).wParam, WA_ACTIVE);
    EXPECT_EQ(system_.GetActiveWindow(), w);
    EXPECT_EQ(system_.GetClassName(w), u"Test");
    EXPECT_EQ(system_.FindWindow(u"TEST"), w);  // class names ignore case

    // A procedure that refuses creation leaves no window.
    Recorder refusing(system_);
    // The hook writes -1 for any message, but the recorder uses that result only when the hook
    // returns true, here for WM_CREATE. CreateWindow then answers with handle 0.
    refusing.onMessage = [](uint32_t m, uintptr_t, intptr_t, intptr_t* r) {
        *r = -1;
        return m == WM_CREATE;
    };
    EXPECT_EQ(TopLevel(refusing, u"Refused"), 0u);
    EXPECT_EQ(system_.FindWindow(u"Refused"), 0u);
}

// Two windows share one queue. Their posted messages wait there for the pump, while a sent message
// runs the procedure at once and hands back its result.
TEST_F(WindowTest, PostedMessagesArriveInOrderAndSendIsDirect) {
    Recorder a(system_);
    Recorder b(system_);
    WindowHandle wa = TopLevel(a, u"A");
    WindowHandle wb = TopLevel(b, u"B");
    // Doubles wParam as the answer to WM_USER + 5, so the send of 21 below returns 42. Other
    // messages go on to the default handling.
    a.onMessage = [](uint32_t m, uintptr_t wParam, intptr_t, intptr_t* r) {
        *r = static_cast<intptr_t>(wParam) * 2;
        return m == WM_USER + 5;
    };
    EXPECT_TRUE(system_.PostMessage(wa, WM_USER + 1, 1, 10));
    EXPECT_TRUE(system_.PostMessage(wb, WM_USER + 2, 2, 20));
    EXPECT_TRUE(system_.PostMessage(wa, WM_USER + 3, 3, 30));
    EXPECT_EQ(system_.SendMessage(wa, WM_USER + 5, 21, 0), 42);  // before the posted ones
    EXPECT_TRUE(system_.PumpMessages());
    std::vector<uint32_t> seen;
    for (const Message& m : a.log) {
        // Leaves out what the window system itself sent, such as WM_CREATE and WM_SIZE, so that
        // just the test's own messages are compared.
        if (m.message > WM_USER) seen.push_back(m.message);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_USER + 5, WM_USER + 1, WM_USER + 3}));
    EXPECT_EQ(b.Of(WM_USER + 2).at(0).lParam, 20);

    system_.DestroyWindow(wb);
    // A handle that outlived its window is refused: the post reports false and the send returns 0
    // without reaching the recorder.
    EXPECT_FALSE(system_.PostMessage(wb, WM_USER, 0, 0));
    EXPECT_EQ(system_.SendMessage(wb, WM_USER, 0, 0), 0);
    EXPECT_FALSE(system_.IsWindow(wb));
}

// The sender blocks inside SendMessage until this thread, which owns the window, runs the
// procedure. The test therefore has to keep a message loop going while the other thread waits.
TEST_F(WindowTest, SendFromAnotherThreadWaitsForTheUiThread) {
    Recorder a(system_);
    WindowHandle w = TopLevel(a);
    std::thread::id handledOn;
    a.onMessage = [&](uint32_t m, uintptr_t wParam, intptr_t, intptr_t* r) {
        if (m != WM_USER) return false;
        handledOn = std::this_thread::get_id();
        *r = static_cast<intptr_t>(wParam) + 1;
        return true;
    };
    std::atomic<intptr_t> result{0};
    std::thread sender([&] {
        // The result is stored before the post, so once WM_USER + 1 arrives the send has been
        // answered.
        result = system_.SendMessage(w, WM_USER, 41, 0);
        system_.PostMessage(w, WM_USER + 1, 0, 0);  // wakes the loop below
    });
    Message msg;
    // The loop has to run before the join: joining first would leave the sender waiting for a
    // procedure call that this thread could no longer make.
    while (system_.GetMessage(&msg)) {
        system_.DispatchMessage(msg);
        if (msg.message == WM_USER + 1) break;
    }
    sender.join();
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(WindowTest, TimersFireByTheClockWithoutBursts) {
    Recorder a(system_);
    WindowHandle w = TopLevel(a);
    EXPECT_EQ(system_.SetTimer(w, 4097, 300), 4097u);
    // Timer id 0 is refused, and the returned 0 says that no timer was set.
    EXPECT_EQ(system_.SetTimer(w, 0, 300), 0u);
    struct Step {
        uint32_t advance;
        int expectedTotal;
    } steps[] = {{0, 0}, {299, 0}, {1, 1}, {100, 1}, {200, 2}, {3000, 3}, {299, 3}, {1, 4}};
    // Counted from SetTimer, the period of 300 ends at 300 and 600. The jump of 3000 to 3600 skips
    // many periods but brings one message, not ten, and the next follows a full period later:
    // nothing at 3899, the fourth at 3900.
    for (const Step& s : steps) {
        clock_.Advance(s.advance);
        system_.PumpMessages();
        EXPECT_EQ(a.Count(WM_TIMER), s.expectedTotal) << "after +" << s.advance;
    }
    EXPECT_EQ(a.Of(WM_TIMER).back().wParam, 4097u);
    // Restarting moves the deadline; killing stops it.
    clock_.Advance(200);
    // The timer last fired at 3900 and would be due at 4200. Restarted at 4100 it is due at 4400,
    // so the pump at 4300 finds nothing although the old deadline has passed.
    system_.SetTimer(w, 4097, 300);
    clock_.Advance(200);
    system_.PumpMessages();
    EXPECT_EQ(a.Count(WM_TIMER), 4);
    EXPECT_TRUE(system_.KillTimer(w, 4097));
    // The first call removed the timer, so a second one finds none and reports false.
    EXPECT_FALSE(system_.KillTimer(w, 4097));
    clock_.Advance(1000);
    system_.PumpMessages();
    EXPECT_EQ(a.Count(WM_TIMER), 4);
    // A destroyed window's timers go with it.
    system_.SetTimer(w, 1, 10);
    // Destroyed before the 10 are up, so the pump after the advance has no timer left to serve and
    // still reports that the loop may go on.
    system_.DestroyWindow(w);
    clock_.Advance(100);
    EXPECT_TRUE(system_.PumpMessages());
}

TEST_F(WindowTest, QuitEndsTheLoopAndPassesThroughModalLoops) {
    Recorder a(system_);
    WindowHandle w = TopLevel(a);
    system_.PostMessage(w, WM_USER, 0, 0);
    system_.PostQuitMessage(3);
    // The condition never becomes true, so only the quit can end this loop, and it returns false
    // to say so. WM_USER was posted before the quit and is still delivered first.
    bool modalEnded = system_.RunModalLoop([] { return false; });
    EXPECT_FALSE(modalEnded);
    EXPECT_EQ(a.Count(WM_USER), 1);
    // The modal loop did not use up the quit: the outer loop still sees it and returns the code 3.
    EXPECT_EQ(system_.RunMessageLoop(), 3);
}

TEST_F(WindowTest, PaintingComposesParentsChildrenAndUpdateRects) {
    Recorder parent(system_, kRed);
    Recorder child(system_, kBlue);
    WindowHandle p = TopLevel(parent);
    WindowHandle c = Child(child, p, {10, 20, 30, 40});
    // No pump comes before the capture, so the capture has to deliver a fully painted screen by
    // itself.
    Bitmap screen = system_.CaptureScreen();
    EXPECT_EQ(screen.GetPixel(5, 5), kRed);
    EXPECT_EQ(screen.GetPixel(10, 20), kBlue);
    // Right and bottom edges are exclusive: (29, 39) is the child's last pixel and (30, 40)
    // belongs to the parent again.
    EXPECT_EQ(screen.GetPixel(29, 39), kBlue);
    EXPECT_EQ(screen.GetPixel(30, 40), kRed);

    // The update rectangle reaches the paint handler; the child over it repaints too.
    parent.paintRects.clear();
    child.paintRects.clear();
    // Overlaps the child, which starts at (10, 20), in the screen area from there to (15, 25). In
    // the child's own coordinates that is {0, 0, 5, 5}, the rectangle expected below.
    Rect r{0, 0, 15, 25};
    system_.InvalidateRect(p, &r);
    system_.PumpMessages();
    ASSERT_EQ(parent.paintRects.size(), 1u);
    EXPECT_EQ(parent.paintRects[0], r);
    ASSERT_EQ(child.paintRects.size(), 1u);
    EXPECT_EQ(child.paintRects[0], (Rect{0, 0, 5, 5}));

    // Hiding the child shows the parent in its place; a hidden window is not painted.
    system_.ShowWindow(c, SW_HIDE);
    child.paintRects.clear();
    // Invalidated while hidden, the child must not get a paint from the capture that follows.
    system_.InvalidateRect(c);
    screen = system_.CaptureScreen();
    EXPECT_EQ(screen.GetPixel(15, 25), kRed);
    EXPECT_TRUE(child.paintRects.empty());
    EXPECT_FALSE(system_.IsWindowVisible(c));

    // Moving it shows it elsewhere, with WM_SIZE for the new size.
    system_.ShowWindow(c, SW_SHOW);
    // The new rectangle also changes the size from 20 by 20 to 50 by 20, which is what WM_SIZE has
    // to carry.
    system_.MoveWindow(c, {100, 100, 150, 120});
    screen = system_.CaptureScreen();
    EXPECT_EQ(screen.GetPixel(15, 25), kRed);
    EXPECT_EQ(screen.GetPixel(100, 100), kBlue);
    EXPECT_EQ(child.Of(WM_SIZE).back().lParam, MakeLParam(50, 20));
    EXPECT_EQ(system_.GetWindowRect(c), (Rect{100, 100, 150, 120}));
    EXPECT_EQ(system_.ClientToScreen(c, {1, 2}), (Point{101, 102}));
}

TEST_F(WindowTest, PartsFarApartArePaintedAndPresentedEachAlone) {
    Recorder parent(system_, kRed);
    WindowHandle p = TopLevel(parent);
    // Gets the first full paint out of the way, so that the rectangles and presents counted below
    // come from the invalidations alone.
    system_.PumpMessages();
    parent.paintRects.clear();
    const Rect title{24, 24, 456, 72};
    const Rect time{26, 340, 454, 376};
    const Rect slider{30, 320, 450, 340};  // touches the time: painted with it
    for (const Rect& r : {title, time, slider}) system_.InvalidateRect(p, &r);
    // The update rectangle is the box around all pending parts, although the gap between them is
    // not painted.
    EXPECT_EQ(system_.GetUpdateRect(p), (Rect{24, 24, 456, 376}));
    const uint64_t presents = system_.PresentCount();
    system_.PumpMessages();
    // Slider and time meet at y = 340 and merge into one part, 26 to 454 across and 320 to 376
    // down. The title is too far away and keeps its own paint.
    EXPECT_EQ(parent.paintRects, (std::vector<Rect>{title, {26, 320, 454, 376}}));
    EXPECT_EQ(system_.PresentCount(), presents + 1);  // both parts in one present

    // UpdateWindow paints every part; validating one part leaves the other.
    parent.paintRects.clear();
    system_.InvalidateRect(p, &title);
    system_.InvalidateRect(p, &time);
    system_.ValidateRect(p, &time);
    EXPECT_EQ(system_.GetUpdateRect(p), title);
    system_.InvalidateRect(p, &time);
    // Paints at once, without a pump: two paints for the two separate parts, after which nothing
    // is left to update.
    system_.UpdateWindow(p);
    EXPECT_EQ(parent.paintRects.size(), 2u);
    EXPECT_TRUE(system_.GetUpdateRect(p).IsEmpty());
}

TEST_F(WindowTest, AHiddenDesktopWindowPaintsAndPresentsNothingAndDeactivates) {
    Recorder main(system_, kRed);
    WindowHandle w = TopLevel(main);
    system_.PumpMessages();
    // Drops the activation and paint from creation, so the counts below start when the window is
    // hidden.
    main.log.clear();
    const uint64_t presents = system_.PresentCount();
    system_.InjectShown(false);
    system_.PumpMessages();
    EXPECT_EQ(main.Of(WM_ACTIVATE).at(0).wParam, WA_INACTIVE);
    EXPECT_EQ(system_.GetForegroundWindow(), 0u);

    system_.InvalidateRect(w);
    // Direct drawing is refused while the desktop window is hidden, and the false result tells the
    // drawer so.
    EXPECT_FALSE(system_.DrawDirect(w, [](Canvas& canvas) {
        canvas.Fill({0, 0, 4, 4}, kBlue);
        return std::vector<Rect>{{0, 0, 4, 4}};
    }));
    system_.PumpMessages();
    EXPECT_EQ(main.Count(WM_PAINT), 0);
    EXPECT_EQ(system_.PresentCount(), presents);
    // Losing the focus as well changes nothing more; it comes back with the window only.
    system_.InjectFocus(false);
    system_.InjectFocus(true);
    system_.PumpMessages();
    EXPECT_EQ(main.Count(WM_ACTIVATE), 1);

    system_.InjectShown(true);
    system_.PumpMessages();
    EXPECT_EQ(main.Of(WM_ACTIVATE).back().wParam, WA_ACTIVE);
    // The paint held back while hidden comes now, once, and goes out in a single present.
    EXPECT_EQ(main.Count(WM_PAINT), 1);
    EXPECT_EQ(system_.PresentCount(), presents + 1);
}

TEST_F(WindowTest, DirectDrawingFromAWorkerReachesTheScreen) {
    Recorder parent(system_, kRed);
    WindowHandle p = TopLevel(parent);
    system_.PumpMessages();
    const uint64_t presents = system_.PresentCount();
    std::thread worker([&] {
        // The drawer runs on the worker thread and returns the rectangles it changed. No WM_PAINT
        // is involved.
        EXPECT_TRUE(system_.DrawDirect(p, [](Canvas& canvas) {
            canvas.Fill({0, 0, 4, 4}, kBlue);
            return std::vector<Rect>{{0, 0, 4, 4}};
        }));
    });
    worker.join();
    system_.PumpMessages();
    EXPECT_EQ(system_.PresentCount(), presents + 1);
    Bitmap screen = system_.CaptureScreen();
    // The square covers 0 to 3 both ways, so (4, 4) must keep the red from the earlier paint. The
    // capture must not paint the parent over the direct drawing either.
    EXPECT_EQ(screen.GetPixel(3, 3), kBlue);
    EXPECT_EQ(screen.GetPixel(4, 4), kRed);

    // A drawer that changed nothing leaves nothing to present.
    EXPECT_TRUE(system_.DrawDirect(p, [](Canvas&) { return std::vector<Rect>{}; }));
    // Taken after the draw and before the pump, so a present caused by the empty list would show
    // as a difference.
    const uint64_t before = system_.PresentCount();
    system_.PumpMessages();
    EXPECT_EQ(system_.PresentCount(), before);
}

TEST_F(WindowTest, KeysGoToTheFocusAndTapsToTheWindowUnderTheStylus) {
    Recorder main(system_, kRed);
    Recorder panel(system_, kBlue);
    WindowHandle m = TopLevel(main);
    WindowHandle c = Child(panel, m, {0, 100, 480, 300}, 4000);
    EXPECT_EQ(system_.GetDlgItem(m, 4000), c);

    // The second press carries the repeat flag. Creating the child did not move the focus, so the
    // keys reach the main window.
    system_.InjectKey(VK_DOWN, true);
    system_.InjectKey(VK_DOWN, true, true);
    system_.InjectKey(VK_DOWN, false);
    system_.PumpMessages();
    auto downs = main.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, VK_DOWN);
    EXPECT_EQ(downs[0].lParam & kKeyRepeatBit, 0);
    EXPECT_NE(downs[1].lParam & kKeyRepeatBit, 0);
    EXPECT_EQ(main.Of(WM_KEYUP).at(0).lParam & kKeyUpBits, kKeyUpBits);

    // The stylus: client coordinates; moves and the release follow the window it went
    // down on, even off its edge.
    system_.InjectStylus({20, 150}, WM_LBUTTONDOWN);
    system_.InjectStylus({20, 350}, WM_MOUSEMOVE);
    system_.InjectStylus({20, 350}, WM_LBUTTONUP);
    system_.PumpMessages();
    ASSERT_EQ(panel.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(panel.Of(WM_LBUTTONDOWN)[0].lParam, MakeLParam(20, 50));
    EXPECT_EQ(panel.Of(WM_LBUTTONUP).at(0).lParam, MakeLParam(20, 250));
    EXPECT_EQ(main.Count(WM_LBUTTONDOWN), 0);

    // A disabled window takes no taps; the capture takes all of them.
    system_.EnableWindow(c, false);
    system_.InjectStylus({20, 150}, WM_LBUTTONDOWN);
    system_.PumpMessages();
    EXPECT_EQ(panel.Count(WM_LBUTTONDOWN), 1);
    system_.EnableWindow(c, true);
    system_.SetCapture(c);
    system_.InjectStylus({20, 10}, WM_LBUTTONDOWN);
    system_.PumpMessages();
    // The capture brings in a tap above the panel: 10 - 100 gives -90, so the coordinates packed
    // into lParam have to be treated as signed.
    EXPECT_EQ(panel.Of(WM_LBUTTONDOWN).back().lParam, MakeLParam(20, -90));
    system_.ReleaseCapture();
}

TEST_F(WindowTest, ControlsOfADialogAreAskedWhichKeysTheyWant) {
    Recorder dialog(system_);
    Recorder list(system_);
    Recorder edit(system_);
    WindowHandle d = TopLevel(dialog, u"Dialog");
    WindowHandle l = Child(list, d, {0, 0, 100, 100}, 1);
    WindowHandle e = Child(edit, d, {0, 100, 100, 140}, 2);
    std::vector<uint32_t> asked;
    list.onMessage = [&](uint32_t m, uintptr_t, intptr_t lParam, intptr_t* r) {
        if (m != WM_GETDLGCODE) return false;
        // With WM_GETDLGCODE, lParam points to the key message still waiting for a decision, so
        // the control can look at the key before answering.
        const auto* pending = reinterpret_cast<const Message*>(lParam);
        if (pending->message == WM_KEYDOWN) asked.push_back(static_cast<uint32_t>(pending->wParam));
        *r = 0;  // it acts on the key itself
        return true;
    };
    edit.onMessage = [](uint32_t m, uintptr_t, intptr_t, intptr_t* r) {
        *r = DLGC_WANTARROWS;
        return m == WM_GETDLGCODE;
    };
    system_.SetFocus(l);
    system_.InjectKey(VK_DOWN, true);
    system_.InjectKey(VK_DOWN, false);
    system_.PumpMessages();
    EXPECT_EQ(asked, std::vector<uint32_t>{VK_DOWN});
    // Answering 0 claims no keys, so neither the press nor the release is passed on as a key
    // message.
    EXPECT_EQ(list.Count(WM_KEYDOWN) + list.Count(WM_KEYUP), 0);
    system_.SetFocus(e);
    system_.InjectKey(VK_UP, true);
    system_.InjectKey('5', true);
    system_.PumpMessages();
    // DLGC_WANTARROWS covers the arrow key but not the digit, so of the two presses just VK_UP
    // arrives.
    ASSERT_EQ(edit.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(edit.Of(WM_KEYDOWN)[0].wParam, VK_UP);
}

TEST_F(WindowTest, DesktopFocusActivatesAndDeactivates) {
    Recorder main(system_);
    TopLevel(main);
    main.log.clear();
    system_.InjectFocus(false);
    system_.PumpMessages();
    // Without the desktop's focus there is no foreground window, though the window itself still
    // exists.
    EXPECT_EQ(system_.GetForegroundWindow(), 0u);
    system_.InjectFocus(true);
    system_.PumpMessages();
    auto activations = main.Of(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].wParam, WA_INACTIVE);
    EXPECT_EQ(activations[1].wParam, WA_ACTIVE);
    EXPECT_NE(system_.GetForegroundWindow(), 0u);
}

TEST_F(WindowTest, TurningResizesFullScreenWindowsOnly) {
    Recorder main(system_);
    Recorder small(system_);
    WindowHandle m = TopLevel(main);
    WindowCreateInfo info;
    info.className = u"small";
    info.style = WS_VISIBLE;
    info.x = 10;
    info.y = 10;
    info.width = 100;
    info.height = 100;
    info.procedure = &small;
    system_.CreateWindow(info);
    small.log.clear();
    // The key is injected like any other input, but the window system acts on it by turning the
    // screen, which swaps width and height.
    system_.InjectKey(0x78, true);  // F9
    system_.PumpMessages();
    EXPECT_TRUE(system_.IsLandscape());
    EXPECT_EQ(system_.ScreenSize(), (Size{kScreenLong, kScreenShort}));
    EXPECT_EQ(main.Of(WM_SIZE).back().lParam, MakeLParam(kScreenLong, kScreenShort));
    EXPECT_EQ(system_.GetClientRect(m), (Rect{0, 0, kScreenLong, kScreenShort}));
    // A window that does not fill the screen keeps its 100 by 100 and is sent no WM_SIZE.
    EXPECT_EQ(small.Count(WM_SIZE), 0);
    system_.Turn();
    // Called directly, Turn has sent the new size by the time it returns, with no pump between.
    EXPECT_EQ(main.Of(WM_SIZE).back().lParam, MakeLParam(kScreenShort, kScreenLong));
    EXPECT_EQ(system_.CaptureScreen().GetSize(), (Size{kScreenShort, kScreenLong}));
}

TEST_F(WindowTest, F12SavesTheScreenAsPng) {
    Recorder main(system_, kRed);
    TopLevel(main);
    setenv("MELODECK_SCREENSHOT_DIR", dir_.str().c_str(), 1);
    // The clock's reading becomes part of the file name, hence melodeck-1234.png below.
    clock_.Advance(1234);
    system_.InjectKey(0x7B, true);
    system_.PumpMessages();
    // The folder has to stay set until the pump has handled the key, and is cleared so that later
    // tests in this process do not inherit it.
    unsetenv("MELODECK_SCREENSHOT_DIR");
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "melodeck-1234.png"));
    // The screenshot key is used up by the window system and never reaches the window.
    EXPECT_EQ(main.Count(WM_KEYDOWN), 0);
}

TEST_F(WindowTest, DestroyingTakesChildrenAndOwnedWindowsAlong) {
    Recorder main(system_);
    Recorder child(system_);
    Recorder owned(system_);
    WindowHandle m = TopLevel(main);
    WindowHandle c = Child(child, m, {0, 0, 10, 10});
    WindowCreateInfo info;
    info.className = u"owned";
    // With a parent but without WS_CHILD the window is owned rather than a child, and it still
    // goes when its owner goes.
    info.parent = m;
    info.procedure = &owned;
    WindowHandle o = system_.CreateWindow(info);
    // Leaves a timer running on the child, so the teardown also meets a window with a pending
    // timer.
    system_.SetTimer(c, 5, 10);
    system_.PostMessage(m, WM_CLOSE, 0, 0);  // the default procedure destroys
    system_.PumpMessages();
    EXPECT_FALSE(system_.IsWindow(m));
    EXPECT_FALSE(system_.IsWindow(c));
    EXPECT_FALSE(system_.IsWindow(o));
    EXPECT_EQ(main.Count(WM_DESTROY), 1);
    EXPECT_EQ(child.Count(WM_DESTROY), 1);
    EXPECT_EQ(owned.Count(WM_DESTROY), 1);
    EXPECT_EQ(system_.GetActiveWindow(), 0u);
}

TEST_F(WindowTest, RegisteredMessagesAreStableAndIgnoreCase) {
    uint32_t forward = system_.RegisterWindowMessage(u"Forward");
    EXPECT_GE(forward, kFirstRegisteredMessage);
    EXPECT_LE(forward, kLastRegisteredMessage);
    EXPECT_EQ(system_.RegisterWindowMessage(u"FORWARD"), forward);
    uint32_t backward = system_.RegisterWindowMessage(u"Backward");
    EXPECT_NE(backward, forward);
    // An empty name is not registered, and 0 lies outside the range of registered messages.
    EXPECT_EQ(system_.RegisterWindowMessage(u""), 0u);
    // A second window system (another process's view) reads the same table.
    WindowSystemOptions o = Options();
    // Built with the same runtime folder and never started: looking up a name needs just the
    // table, and case is ignored here too.
    WindowSystem other(o);
    EXPECT_EQ(other.RegisterWindowMessage(u"backward"), backward);
}

TEST_F(WindowTest, ScrollBarStripTurnsTapsIntoScrollMessages) {
    Recorder main(system_);
    Recorder list(system_, kBlue);
    WindowHandle m = TopLevel(main);
    WindowCreateInfo info;
    info.className = u"JListPanel";
    info.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL;
    info.x = 0;
    info.y = 0;
    info.width = 200;
    info.height = 100;
    info.parent = m;
    info.procedure = &list;
    WindowHandle l = system_.CreateWindow(info);
    // With a range of 0 to 99 and a page of 10, the highest position is 99 - 10 + 1 = 90. A tap at
    // y = 50 of 100 is halfway, so the position is 45.
    system_.SetScrollInfo(l, {0, 99, 10, 0});
    // x = 196 lies in the scroll bar strip at the right of the 200 wide window. Pressing there
    // tracks the thumb and releasing sets the final position, and the list sees no button message.
    system_.InjectStylus({196, 50}, WM_LBUTTONDOWN);
    system_.InjectStylus({196, 50}, WM_LBUTTONUP);
    system_.PumpMessages();
    auto scrolls = list.Of(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(LoWord(scrolls[0].wParam), SB_THUMBTRACK);
    EXPECT_EQ(HiWord(scrolls[0].wParam), 45);  // halfway through 0..90
    EXPECT_EQ(LoWord(scrolls[1].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(list.Count(WM_LBUTTONDOWN), 0);
    // The thumb is drawn over the window's own paint.
    EXPECT_NE(system_.CaptureScreen().GetPixel(197, 2), kBlue);
    EXPECT_EQ(system_.CaptureScreen().GetPixel(100, 2), kBlue);
}

TEST_F(WindowTest, TapAndHoldIsRecognisedOnTheClock) {
    Recorder main(system_);
    TopLevel(main);
    // The clock moves on until the gesture is decided, however late the wait begins.
    std::atomic<bool> decided = false;
    std::thread holder([&] {
        while (!decided) {
            clock_.Advance(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // The call blocks until the clock passes the hold time, so another thread has to move it.
    // EXPECT rather than ASSERT matters here: returning early would destroy a thread that was not
    // joined.
    EXPECT_EQ(system_.RecognizeGesture({10, 10}, 500), 1000u);
    // Must come before the join, since the helper loops until it sees the flag.
    decided = true;
    holder.join();
    system_.InjectStylus({10, 10}, WM_LBUTTONUP);
    // The waiting release decides the gesture at once as no hold. The clock stands still by now,
    // so without that release the wait could not end.
    EXPECT_EQ(system_.RecognizeGesture({10, 10}, 500), 0u);
    system_.PumpMessages();
    EXPECT_EQ(main.Count(WM_LBUTTONUP), 0);  // no window got the stylus down
}

}  // namespace
}  // namespace melodeck::test
