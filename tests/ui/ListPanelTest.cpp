// The list panel on a headless window system with the manual clock: scrolling,
// selection, taps, tap and hold, keys, dialog keys and the painted rows.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "containers/KeyedList.h"
#include "platform/canvas/Bitmap.h"
#include "platform/clock/Clock.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"
#include "ui/ListPanel.h"

namespace melodeck {
namespace {

constexpr uint32_t kPanelId = 4000;

// The parent window: records the panel's notifications and the keys passed on to it.
class Parent : public WindowProcedure {
  public:
    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message == WM_COMMAND && LoWord(wParam) == kPanelId) {
            codes.push_back(HiWord(wParam));
            senders.push_back(static_cast<WindowHandle>(lParam));
            return 0;
        }
        if (message == WM_KEYDOWN || message == WM_KEYUP) {
            keys.emplace_back(message, static_cast<uint32_t>(wParam));
            return 0;
        }
        return system->DefWindowProc(window, message, wParam, lParam);
    }
    // Must be set before the parent window is created, because WindowProc uses it for every
    // message it does not record.
    WindowSystem* system = nullptr;
    // Filled in step with senders, one entry per notification. Tests clear codes alone between
    // steps, so the indexes match only until the first clear.
    std::vector<uint16_t> codes;
    std::vector<WindowHandle> senders;
    std::vector<std::pair<uint32_t, uint32_t>> keys;
};

class ListPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowSystemOptions options;
        options.display = DisplayKind::Headless;
        options.clock = &clock_;
        options.crossProcess = false;
        system_ = std::make_unique<WindowSystem>(options);
        std::string error;
        ASSERT_TRUE(system_->Start(&error)) << error;
        parent_.system = system_.get();
        WindowCreateInfo info;
        info.className = u"ListPanelTestParent";
        info.style = WS_VISIBLE;
        info.procedure = &parent_;
        top_ = system_->CreateWindow(info);
        ASSERT_NE(top_, 0u);
        ASSERT_TRUE(panel_.Create(*system_, top_, kPanelId));
        EXPECT_EQ(system_->GetClassName(panel_.Window()), u"JListPanel");
        EXPECT_EQ(system_->GetStyle(panel_.Window()) & kListPanelStyle, kListPanelStyle);
        panel_.SetRowHeight(20);
        // 200 x 100: five rows per page.
        system_->MoveWindow(panel_.Window(), Rect{10, 30, 210, 130});
        Fill(12);
        panel_.SetItems(&list_);
        system_->PumpMessages();
    }
    void TearDown() override {
        panel_.Destroy();
        if (top_) system_->DestroyWindow(top_);
    }
    // Rows are named by letter: Fill(12) gives Row A to Row L, so index 2 is Row C. Tests that
    // refill the list call SetItems afterwards so that the panel takes up the new row count.
    void Fill(int rows) {
        list_.Clear();
        for (int i = 0; i < rows; ++i) list_.Add(u"Row " + std::u16string(1, u'A' + i), u"v", 0);
    }
    // Stylus at a point of the panel's client area.
    void Stylus(int x, int y, uint32_t message) {
        // InjectStylus takes screen coordinates. The panel sees the event when the caller pumps
        // messages, and y may be negative to hit a point above the panel.
        system_->InjectStylus(system_->ClientToScreen(panel_.Window(), Point{x, y}), message);
    }
    // Both events are injected before the pump and the manual clock stands still, so no hold time
    // can pass between them. With 20-pixel rows the row under y is the first visible row + y / 20.
    void Tap(int y1, int y2) {
        Stylus(5, y1, WM_LBUTTONDOWN);
        Stylus(5, y2, WM_LBUTTONUP);
        system_->PumpMessages();
    }
    void Key(uint32_t key, uint32_t message = WM_KEYDOWN) {
        system_->SendMessage(panel_.Window(), message, key, 1);
    }
    intptr_t DialogKey(uint32_t key, uint32_t time, uint32_t message = WM_KEYDOWN) {
        // The panel is asked about a message that is still pending, as a dialog manager does.
        // SendMessage returns only after the panel has answered, so a pointer to this local is
        // enough; the time tells one key message from the next.
        Message pending{panel_.Window(), message, key, 1, time};
        return system_->SendMessage(panel_.Window(), WM_GETDLGCODE, 0,
                                    reinterpret_cast<intptr_t>(&pending));
    }
    void Scroll(uint32_t code, int position = 0) {
        system_->SendMessage(
            panel_.Window(), WM_VSCROLL,
            MakeWParam(static_cast<uint16_t>(code), static_cast<uint16_t>(position)), 0);
    }

    // Members are destroyed in reverse order, so the clock outlives the window system that was
    // given its address, and the list outlives the panel that shows it.
    ManualClock clock_;
    std::unique_ptr<WindowSystem> system_;
    Parent parent_;
    WindowHandle top_ = 0;
    KeyedList list_;
    ListPanel panel_;
};

TEST_F(ListPanelTest, ScrollMessages) {
    EXPECT_EQ(panel_.RowsPerPage(), 5);
    ScrollInfo info = system_->GetScrollInfo(panel_.Window());
    EXPECT_EQ(info.minimum, 0);
    // The maximum is the last row's index, so the highest first row is maximum - page + 1 = 11 - 5
    // + 1 = 7.
    EXPECT_EQ(info.maximum, 11);
    EXPECT_EQ(info.page, 5);

    // n = 12, r = 5: the first visible row stays within 0..7.
    struct Case {
        int start;
        uint32_t code;
        int position;
        int expected;
    };
    // Page steps move by 5 and are then clamped: up from 4 gives -1, so 0; down from 4 gives 9, so
    // 7. The thumb position is taken as the first row, so 11 also becomes 7.
    const Case cases[] = {
        {0, SB_LINEUP, 0, 0},      {3, SB_LINEUP, 0, 2},    {6, SB_LINEDOWN, 0, 7},
        {7, SB_LINEDOWN, 0, 7},    {4, SB_PAGEUP, 0, 0},    {6, SB_PAGEUP, 0, 1},
        {1, SB_PAGEDOWN, 0, 6},    {4, SB_PAGEDOWN, 0, 7},  {0, SB_THUMBPOSITION, 3, 3},
        {0, SB_THUMBTRACK, 11, 7}, {2, SB_ENDSCROLL, 0, 2},
    };
    for (const Case& c : cases) {
        panel_.SetFirstVisible(c.start);
        Scroll(c.code, c.position);
        EXPECT_EQ(panel_.FirstVisible(), c.expected) << c.code << " from " << c.start;
    }
    EXPECT_EQ(system_->GetScrollInfo(panel_.Window()).position, 2);  // follows the last case

    // A list shorter than a page cannot scroll.
    Fill(3);
    panel_.SetItems(&list_);
    panel_.SetFirstVisible(0);
    info = system_->GetScrollInfo(panel_.Window());
    EXPECT_EQ(info.maximum, 1);
    EXPECT_EQ(info.page, 10);
    for (uint32_t code : {SB_LINEDOWN, SB_PAGEDOWN, SB_THUMBTRACK}) {
        Scroll(code, 2);
        EXPECT_EQ(panel_.FirstVisible(), 0) << code;
    }
}

TEST_F(ListPanelTest, SelectionRules) {
    EXPECT_EQ(panel_.SetSelection(8), 8);
    // Row 8 at the bottom of five rows puts 8 - 5 + 1 = 4 at the top. Row 2 then lies above the
    // view, so it becomes the top row itself.
    EXPECT_EQ(panel_.FirstVisible(), 4);  // just enough to show it at the bottom
    EXPECT_EQ(panel_.SetSelection(2), 2);
    EXPECT_EQ(panel_.FirstVisible(), 2);
    EXPECT_EQ(panel_.SetSelection(12), 2);  // out of range: unchanged
    EXPECT_EQ(panel_.SetSelection(-1), 2);
    KeyedEntry entry;
    ASSERT_TRUE(panel_.SelectedItem(&entry));
    EXPECT_EQ(entry.key, u"Row C");

    // A shorter list moves the selection to its last row; no list leaves 0 rows.
    panel_.SetSelection(10);
    Fill(4);
    panel_.SetItems(&list_);
    EXPECT_EQ(panel_.Selection(), 3);
    KeyedList empty;
    panel_.SetItems(&empty);
    EXPECT_EQ(panel_.Selection(), 0);
    panel_.SetItems(nullptr);
    EXPECT_EQ(panel_.SetSelection(1), 0);
}

TEST_F(ListPanelTest, KeysWrapAndPassTheRestOn) {
    panel_.SetSelection(11);
    Key(VK_DOWN);
    EXPECT_EQ(panel_.Selection(), 0);
    EXPECT_EQ(panel_.FirstVisible(), 0);
    Key(VK_UP);
    EXPECT_EQ(panel_.Selection(), 11);
    EXPECT_EQ(panel_.FirstVisible(), 7);
    panel_.MoveDown();  // the same rule from code
    EXPECT_EQ(panel_.Selection(), 0);
    panel_.MoveUp();
    EXPECT_EQ(panel_.Selection(), 11);
    Key(VK_RETURN);
    Key(VK_DOWN, WM_KEYUP);
    // The exact list also shows that the arrow key-downs were consumed by the panel. The empty
    // codes below show that moving by plain keys or by MoveDown and MoveUp sends no notification,
    // unlike the dialog keys.
    EXPECT_EQ(parent_.keys, (std::vector<std::pair<uint32_t, uint32_t>>{{WM_KEYDOWN, VK_RETURN},
                                                                        {WM_KEYUP, VK_DOWN}}));
    EXPECT_TRUE(parent_.codes.empty());
}

TEST_F(ListPanelTest, DialogKeysNotifyOncePerMessage) {
    DialogKey(VK_DOWN, 5);
    EXPECT_EQ(panel_.Selection(), 1);
    DialogKey(VK_DOWN, 5);  // the same message asked again
    EXPECT_EQ(panel_.Selection(), 1);
    // From here the selection goes 2, 1, 0, 11, since each new time counts as a new key. With the
    // first Down that makes five handled keys: the two down and three up codes checked below.
    DialogKey(VK_DOWN, 6);
    DialogKey(VK_UP, 7);
    DialogKey(VK_UP, 8);
    DialogKey(VK_UP, 9);  // wraps to the last row
    EXPECT_EQ(panel_.Selection(), 11);
    DialogKey(VK_DOWN, 10, WM_KEYUP);  // key-ups are not handled
    EXPECT_EQ(panel_.Selection(), 11);
    DialogKey(VK_RETURN, 11);
    EXPECT_EQ(parent_.codes, (std::vector<uint16_t>{LIST_PANEL_DIALOG_DOWN, LIST_PANEL_DIALOG_DOWN,
                                                    LIST_PANEL_DIALOG_UP, LIST_PANEL_DIALOG_UP,
                                                    LIST_PANEL_DIALOG_UP}));
    // Return is not a key the panel handles, so the parent gets it as a plain key-down; the arrow
    // key-up at time 10 shows up in neither list.
    EXPECT_EQ(parent_.keys, (std::vector<std::pair<uint32_t, uint32_t>>{{WM_KEYDOWN, VK_RETURN}}));
}

TEST_F(ListPanelTest, PageHomeAndEndKeys) {
    // n = 12, r = 5: a page moves the selection and the rows by five, within the list.
    struct Case {
        int selection;
        int first;
        uint32_t key;
        int expectedSelection;
        int expectedFirst;
    };
    const Case cases[] = {
        {0, 0, VK_NEXT, 5, 5},   {5, 5, VK_NEXT, 10, 7}, {10, 7, VK_NEXT, 11, 7},
        {11, 7, VK_PRIOR, 6, 2}, {3, 0, VK_PRIOR, 0, 0}, {2, 1, VK_PRIOR, 0, 0},
        {6, 4, VK_HOME, 0, 0},   {1, 0, VK_END, 11, 7},  {11, 7, VK_END, 11, 7},
    };
    for (const Case& c : cases) {
        panel_.SetSelection(c.selection);
        panel_.SetFirstVisible(c.first);
        Key(c.key);
        EXPECT_EQ(panel_.Selection(), c.expectedSelection) << c.key << " from " << c.selection;
        EXPECT_EQ(panel_.FirstVisible(), c.expectedFirst) << c.key << " from " << c.selection;
        EXPECT_EQ(system_->GetScrollInfo(panel_.Window()).position, c.expectedFirst);
    }
    // The same in a dialog, without a notification; nothing goes to the parent.
    DialogKey(VK_HOME, 1);
    EXPECT_EQ(panel_.Selection(), 0);
    DialogKey(VK_NEXT, 2);
    EXPECT_EQ(panel_.Selection(), 5);
    EXPECT_TRUE(parent_.codes.empty());
    EXPECT_TRUE(parent_.keys.empty());

    // A list shorter than a page: Page Down goes to the last row and nothing scrolls.
    Fill(3);
    panel_.SetItems(&list_);
    panel_.SetFirstVisible(0);
    Key(VK_NEXT);
    EXPECT_EQ(panel_.Selection(), 2);
    EXPECT_EQ(panel_.FirstVisible(), 0);
}

TEST_F(ListPanelTest, WheelScrollsTheRowsNotTheSelection) {
    auto wheel = [&](int delta) {
        system_->InjectWheel(system_->ClientToScreen(panel_.Window(), Point{50, 50}), delta);
        system_->PumpMessages();
    };
    struct Case {
        int first;
        std::vector<int> deltas;
        int expected;
    };
    const Case cases[] = {
        {0, {-WHEEL_DELTA}, 3}, {0, {-2 * WHEEL_DELTA}, 6}, {6, {-WHEEL_DELTA}, 7},
        {2, {WHEEL_DELTA}, 0},  {0, {WHEEL_DELTA}, 0},      {0, {-60, -60}, 3},
        {4, {-60, 30, -90}, 7},
    };
    for (const Case& c : cases) {
        panel_.SetFirstVisible(c.first);
        for (int delta : c.deltas) wheel(delta);
        EXPECT_EQ(panel_.FirstVisible(), c.expected) << "from " << c.first;
        EXPECT_EQ(system_->GetScrollInfo(panel_.Window()).position, c.expected);
    }
    EXPECT_EQ(panel_.Selection(), 0);
}

TEST_F(ListPanelTest, TypedLettersFindTheFirstRowStartingWithThem) {
    list_.Clear();
    for (const char16_t* key : {u"Abba", u"Kate Bush", u"Kaiser Chiefs", u"kansas", u"Kaiser",
                                u"Ödön", u"Örjan", u"Zoë"}) {
        list_.Add(key, u"v", 0);
    }
    panel_.SetItems(&list_);
    // (ms since the last key, typed unit, selected row, text shown)
    struct Step {
        uint32_t pause;
        char16_t unit;
        int selection;
        const char16_t* typed;
    };
    const Step steps[] = {
        {0, u'k', 1, u"k"},         // case folded, the list's own order
        {200, u'A', 1, u"kA"},      //
        {999, u'n', 3, u"kAn"},     // a pause of a second still continues
        {1001, u'o', 5, u"o"},      // a longer one starts over; accents folded
        {10, u'r', 6, u"or"},       // a decomposed accent too
        {10, u'5', 6, u"or"},       // digits are commands, not letters
        {1500, u' ', 6, u""},       // a space does not start a find
        {0, u'K', 1, u"K"},         //
        {0, u'a', 1, u"Ka"},        //
        {0, u'i', 2, u"Kai"},       //
        {0, u's', 2, u"Kais"},      //
        {0, u'e', 2, u"Kaise"},     //
        {0, u'r', 2, u"Kaiser"},    //
        {0, u' ', 2, u"Kaiser "},   // a space between words
        {0, u'x', 2, u"Kaiser x"},  // no row: the selection stays
        {2000, u'z', 7, u"z"},      //
        {0, u'ë', 7, u"zë"},        // "zë" finds "Zoë"? no: "ze" is no prefix
    };
    for (const Step& s : steps) {
        clock_.Advance(s.pause);
        system_->SendMessage(panel_.Window(), WM_CHAR, s.unit, 1);
        EXPECT_EQ(panel_.Selection(), s.selection) << static_cast<int>(s.unit);
        EXPECT_EQ(panel_.TypedText(), s.typed) << static_cast<int>(s.unit);
    }
    EXPECT_TRUE(parent_.keys.empty());
}

TEST_F(ListPanelTest, TypedTextShowsForASecond) {
    panel_.SetColours(Rgb(0, 0, 80), Rgb(0, 80, 0), Rgb(255, 255, 0), Rgb(255, 255, 255));
    auto boxPixels = [&] {
        panel_.Invalidate();
        system_->UpdateAll();
        const Bitmap screen = system_->CaptureScreen();
        const Point origin = system_->ClientToScreen(panel_.Window(), Point{0, 0});
        int n = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (screen.GetPixel(origin.x + x, origin.y + y) == system_->Theme().accent) ++n;
            }
        }
        return n;
    };
    EXPECT_EQ(boxPixels(), 0);
    system_->SendMessage(panel_.Window(), WM_CHAR, u'r', 1);
    EXPECT_EQ(panel_.Selection(), 0);  // "Row A"
    EXPECT_GT(boxPixels(), 0);
    clock_.Advance(999);
    system_->PumpMessages();
    EXPECT_GT(boxPixels(), 0);
    clock_.Advance(1);
    system_->PumpMessages();
    EXPECT_EQ(panel_.TypedText(), u"");
    EXPECT_EQ(boxPixels(), 0);
}

TEST_F(ListPanelTest, Taps) {
    panel_.SetFirstVisible(2);
    Tap(25, 30);  // row 2 + 1
    EXPECT_EQ(panel_.Selection(), 3);
    EXPECT_EQ(parent_.codes,
              (std::vector<uint16_t>{LIST_PANEL_STYLUS, LIST_PANEL_TAP, LIST_PANEL_STYLUS}));
    EXPECT_EQ(parent_.senders[0], panel_.Window());

    // Moving off the row before the release: code 3 twice, no code 1.
    parent_.codes.clear();
    // With row 2 on top, y = 5 is row 2 and y = 45 is row 2 + 45 / 20 = 4; the selection stays
    // with the press.
    Tap(5, 45);
    EXPECT_EQ(parent_.codes, (std::vector<uint16_t>{LIST_PANEL_STYLUS, LIST_PANEL_STYLUS}));
    EXPECT_EQ(panel_.Selection(), 2);  // the row it went down on

    // Released outside the panel: the press ends without a tap.
    parent_.codes.clear();
    Stylus(5, 5, WM_LBUTTONDOWN);
    Stylus(5, -15, WM_LBUTTONUP);
    system_->PumpMessages();
    EXPECT_EQ(parent_.codes, (std::vector<uint16_t>{LIST_PANEL_STYLUS, LIST_PANEL_STYLUS}));

    // A tap below the last row changes nothing and sends nothing.
    Fill(3);
    panel_.SetItems(&list_);
    panel_.SetFirstVisible(0);
    panel_.SetSelection(1);
    parent_.codes.clear();
    // Three 20-pixel rows end at y = 60, so y = 70 falls on no row.
    Tap(70, 70);
    EXPECT_TRUE(parent_.codes.empty());
    EXPECT_EQ(panel_.Selection(), 1);
}

TEST_F(ListPanelTest, StylusAtTheEdgesScrolls) {
    panel_.SetFirstVisible(3);
    Stylus(5, 50, WM_LBUTTONDOWN);
    Stylus(5, 97, WM_MOUSEMOVE);
    Stylus(5, 98, WM_MOUSEMOVE);
    system_->PumpMessages();
    // One row for each of the two moves near the bottom edge, 3 to 5; the press at y = 50 scrolls
    // nothing. The single move near the top then goes back to 4.
    EXPECT_EQ(panel_.FirstVisible(), 5);
    Stylus(5, 1, WM_MOUSEMOVE);
    system_->PumpMessages();
    EXPECT_EQ(panel_.FirstVisible(), 4);
    Stylus(5, 1, WM_LBUTTONUP);
    system_->PumpMessages();
    Stylus(5, 1, WM_MOUSEMOVE);  // not pressed: no scrolling
    system_->PumpMessages();
    EXPECT_EQ(panel_.FirstVisible(), 4);
}

TEST_F(ListPanelTest, TapAndHold) {
    panel_.SetTapAndHold(true);
    // Released before the hold time: an ordinary tap.
    Tap(25, 25);
    EXPECT_EQ(parent_.codes,
              (std::vector<uint16_t>{LIST_PANEL_STYLUS, LIST_PANEL_TAP, LIST_PANEL_STYLUS}));

    // Held: codes 3 and 2, the context point in screen coordinates, nothing on release.
    parent_.codes.clear();
    std::atomic<bool> done{false};
    // The hold time has to run out on the manual clock while the main thread is inside the pump
    // below, so a second thread advances it. Keep fatal assertions out of the stretch up to join:
    // returning early would destroy a joinable thread and end the process.
    std::thread ticker([&] {
        while (!done) {
            clock_.Advance(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    Stylus(7, 45, WM_LBUTTONDOWN);
    system_->PumpMessages();
    done = true;
    ticker.join();
    EXPECT_EQ(parent_.codes, (std::vector<uint16_t>{LIST_PANEL_STYLUS, LIST_PANEL_TAP_AND_HOLD}));
    EXPECT_EQ(panel_.ContextPoint(), system_->ClientToScreen(panel_.Window(), Point{7, 45}));
    EXPECT_EQ(panel_.Selection(), 2);
    Stylus(7, 45, WM_LBUTTONUP);
    system_->PumpMessages();
    EXPECT_EQ(parent_.codes.size(), 2u);
}

TEST_F(ListPanelTest, PaintsRowsAndSelection) {
    panel_.SetColours(Rgb(255, 255, 255), Rgb(128, 224, 128), Rgb(0, 0, 0), Rgb(200, 0, 0));
    panel_.SetSelection(1);
    panel_.Invalidate();
    system_->UpdateAll();
    Bitmap screen = system_->CaptureScreen();
    const Point origin = system_->ClientToScreen(panel_.Window(), Point{0, 0});
    // Captures screen by reference, so once the second capture is assigned it reads the new
    // picture.
    auto at = [&](int x, int y) { return screen.GetPixel(origin.x + x, origin.y + y); };
    // x = 150 is clear of the key text, so only backgrounds are read: y = 5 in row 0, y = 25 in
    // the selected row 1.
    EXPECT_EQ(at(150, 5), Rgb(255, 255, 255));
    EXPECT_EQ(at(150, 25), Rgb(128, 224, 128));
    // Row keys are drawn: some text pixels in row 0 and in the selected row.
    int dark = 0, red = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (at(x, y) == Rgb(0, 0, 0)) ++dark;
            if (at(x, y) == Rgb(200, 0, 0)) ++red;
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_GT(red, 0);

    // Without a list the panel is white.
    panel_.SetItems(nullptr);
    panel_.Invalidate();
    system_->UpdateAll();
    screen = system_->CaptureScreen();
    // The same point had the selection colour before, so this also shows that the selection bar is
    // gone.
    EXPECT_EQ(at(150, 25), Rgb(255, 255, 255));
}

}  // namespace
}  // namespace melodeck
