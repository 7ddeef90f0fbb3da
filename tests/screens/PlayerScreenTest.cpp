// The player screen and its view handler on the manual clock and the fake control:
// button states per play state, the volume steps, the slider's drag and seek queue, the
// time text, the title marquee, the display modes and the keys.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "screens/PlayerTime.h"
#include "screens/PlayerViewHandler.h"
#include "screens/TitleMarquee.h"

namespace melodeck {
namespace {

using test::MainStandIn;

// Each row gives the position, the length and the mode. The number shown is either the position or
// the length minus the position, and a negative rest counts as zero.
TEST(PlayerTimeTest, ElapsedAndRemaining) {
    struct Case {
        int position, duration, mode;
        std::u16string text;
    };
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. 61 seconds into a song of 59 leaves -2, shown
    // as 00:00. The hours depend on the number shown, not on the song's length: 59 seconds into an
    // hour-long song is still 00:59.
    const Case cases[] = {
        {3725, 3725, kTimeElapsed, u"01:02:05"}, {3725, 3725, kTimeRemaining, u"00:00"},
        {0, 59, kTimeRemaining, u"00:59"},       {61, 59, kTimeRemaining, u"00:00"},
        {59, 3600, kTimeElapsed, u"00:59"},      {0, 3600, kTimeRemaining, u"01:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatPlayerTime(c.position, c.duration, c.mode), c.text)
            << c.position << "/" << c.duration << " mode " << c.mode;
    }
}

// Rebuild gets the line's width and the starting time, and each Tick gets the current time in
// milliseconds. The offset grows by the time since the previous Tick, but only if that Tick is
// told the song plays.
TEST(TitleMarqueeTest, ShortTitlesLoopAtFullWidthAndTheLineMovesOnlyWhilePlaying) {
    Font font;
    ASSERT_TRUE(Font::Create(FontSpec{u"DejaVu Sans", -20, 0, 0}, &font));
    TitleMarquee marquee;
    marquee.Rebuild(u"Short", font, 300, 1000);
    // The text is one half written twice, so a shift by exactly one half width looks like no shift
    // at all and the loop has no visible jump.
    const std::u16string half = marquee.Text().substr(0, marquee.Text().size() / 2);
    EXPECT_EQ(marquee.Text(), half + half);
    EXPECT_EQ(half.substr(0, 5), u"Short");
    EXPECT_GE(marquee.HalfWidth(), 300);  // a full-width loop
    // Spaces pad a short title out to the line's width, so it may overshoot by one space at the
    // most.
    EXPECT_LE(marquee.HalfWidth(), 300 + font.Measure(u" ").width);

    // Two seconds after the rebuild at 1000 make 2 * 16 = 32 pixels.
    marquee.Tick(3000, true);
    EXPECT_EQ(marquee.Offset(), 32);  // 16 pixels a second
    marquee.Tick(10000, false);       // paused: it stands still
    EXPECT_EQ(marquee.Offset(), 32);
    // Only the second since the paused Tick counts: 32 + 16 = 48. The paused Tick must therefore
    // still move the time base, otherwise the seven seconds of the pause would be added here in
    // one jump.
    marquee.Tick(11000, true);
    EXPECT_EQ(marquee.Offset(), 48);

    // Sixty wide letters overfill the 300 pixels, so no padding to the width applies and a fixed
    // gap of five spaces parts the copies. The rebuild also takes the offset from 48 back to 0.
    const std::u16string longTitle(60, u'W');
    marquee.Rebuild(longTitle, font, 300, 0);
    EXPECT_EQ(marquee.Text(), longTitle + u"     " + longTitle + u"     ");
    EXPECT_EQ(marquee.Offset(), 0);
}

// Three songs that differ only in file and title. The fields of a song's text are title, album,
// artist and genre, and the titles sort like the file names, so row 0 of the song list is a.mp3.
class PlayerScreenTest : public test::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Song("a.mp3", "Alpha|First|Ann|Rock|");
        Song("b.mp3", "Beta|First|Ann|Rock|");
        Song("c.mp3", "Gamma|First|Ann|Rock|");
        Start();
        ShowPanels(true);
    }
    // Plays the all-songs list from `index` (Alpha, Beta, Gamma).
    void PlayFrom(int index) {
        // CurrentItems is called for its effect, its result is dropped. Each Select names a row of
        // the level then current: first the root's, then the song list's.
        manager_->GoToRoot(0, 0);
        manager_->CurrentItems();
        ASSERT_TRUE(manager_->Select(0, 0));  // All songs
        manager_->CurrentItems();
        ASSERT_TRUE(manager_->Select(index, 0));
        // Playback starts through messages, so the state is read only after they have settled. A
        // failed ASSERT leaves just this helper, not the test that called it.
        Settle();
        ASSERT_EQ(Player().GetPlayState(), PlayState::Playing);
    }
    Point Centre(const Rect& r) const { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Both strokes come without any clock time between them, so a tap on a button that repeats
    // while held counts as one step.
    void Tap(Point p) {
        Stylus(player_.Window(), p, WM_LBUTTONDOWN);
        Stylus(player_.Window(), p, WM_LBUTTONUP);
    }
};

TEST_F(PlayerScreenTest, ButtonsFollowThePlayState) {
    using S = PlayerScreen;
    // Nothing has been played yet, and the idle state offers Play just as the paused one does.
    player_.Refresh(PLAYER_REFRESH_ALL);
    EXPECT_TRUE(player_.IsButtonVisible(S::BUTTON_PLAY));
    EXPECT_FALSE(player_.IsButtonVisible(S::BUTTON_PAUSE));

    PlayFrom(0);
    EXPECT_FALSE(player_.IsButtonVisible(S::BUTTON_PLAY));
    EXPECT_TRUE(player_.IsButtonVisible(S::BUTTON_PAUSE));
    EXPECT_EQ(player_.LineText(S::LINE_TITLE), u"Alpha");
    EXPECT_EQ(player_.LineText(S::LINE_ARTIST), u"Ann");
    EXPECT_EQ(player_.GetButtonState(S::BUTTON_NEXT), S::STATE_NORMAL);
    // The first song, under three seconds: nothing to go back to.
    EXPECT_EQ(player_.GetButtonState(S::BUTTON_PREVIOUS), S::STATE_DISABLED);

    Tap(Centre(player_.GetButtonRect(S::BUTTON_PAUSE)));
    Settle();
    EXPECT_EQ(Player().GetPlayState(), PlayState::Paused);
    EXPECT_TRUE(player_.IsButtonVisible(S::BUTTON_PLAY));
    EXPECT_FALSE(player_.IsButtonVisible(S::BUTTON_PAUSE));

    // During a call the transport buttons do nothing; the toggles still work.
    player_.SetInCall(true);
    Tap(Centre(player_.GetButtonRect(S::BUTTON_PLAY)));
    Settle();
    EXPECT_EQ(Player().GetPlayState(), PlayState::Paused);
    Tap(Centre(player_.GetButtonRect(S::BUTTON_REPEAT)));
    // The toggle reaches the stored setting as well as the button's look, even with the call still
    // on.
    EXPECT_EQ(settings_->LoopMode(), 1);
    EXPECT_EQ(player_.GetButtonState(S::BUTTON_REPEAT), S::STATE_ON);
    player_.SetInCall(false);

    // The same tap that did nothing during the call now resumes, so the call alone had blocked it.
    Tap(Centre(player_.GetButtonRect(S::BUTTON_PLAY)));
    Settle();
    EXPECT_EQ(Player().GetPlayState(), PlayState::Playing);
}

// Mute, repeat and shuffle as the controller has them, whoever set them there (a
// command, the media-player service, the restore at start), and a toggle goes from there.
TEST_F(PlayerScreenTest, TheSwitchButtonsAndMenuMarksFollowTheController) {
    using S = PlayerScreen;
    PlayerViewHandler handler(*system_, starter_, &main_, &player_, settings_.get(), strings_);
    main_.CreateMenuBar(kPlayerMenuBar);
    handler.Enter(0);
    PlayFrom(0);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool mute, repeat, shuffle;
    };
    // The rows build on each other, and the three flags are the whole state after a row, not what
    // it changed. The shuffle button in row four turns shuffle off only because row one turned it
    // on through the controller; a button toggling a copy of its own would turn it on. Keep the
    // order when adding rows.
    const Case cases[] = {
        {"shuffle on, as a command does", [&] { Player().SetShuffle(true); }, false, false, true},
        {"repeat on", [&] { Player().SetRepeat(true); }, false, true, true},
        {"mute on", [&] { Player().SetMute(true); }, true, true, true},
        {"the shuffle button turns it off",
         [&] { Tap(Centre(player_.GetButtonRect(S::BUTTON_SHUFFLE))); }, true, true, false},
        {"the repeat key turns it off", [&] { handler.OnKeyDown('7', 0); }, true, false, false},
        {"a volume change ends mute", [&] { Player().SetVolume(40); }, false, false, false},
    };
    auto look = [](bool on) { return on ? S::STATE_ON : S::STATE_NORMAL; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // The screen and the menu are refreshed separately, each taking the state from the
        // controller. Both calls have to come before the checks below.
        player_.Refresh(PLAYER_REFRESH_NO_ITEM);
        handler.RefreshMenu();
        EXPECT_EQ(player_.GetButtonState(S::BUTTON_MUTE), look(c.mute));
        EXPECT_EQ(player_.GetButtonState(S::BUTTON_REPEAT), look(c.repeat));
        EXPECT_EQ(player_.GetButtonState(S::BUTTON_SHUFFLE), look(c.shuffle));
        EXPECT_EQ(Player().GetRepeat(), c.repeat);
        EXPECT_EQ(Player().GetShuffle(), c.shuffle);
        PopupMenu* menu = main_.CurrentMenuBar()->SoftKeyMenu(1);
        ASSERT_NE(menu, nullptr);
        // Item 2020 carries the repeat mark and 2021 the shuffle mark.
        EXPECT_EQ(menu->IsChecked(2020), c.repeat);
        EXPECT_EQ(menu->IsChecked(2021), c.shuffle);
    }
}

// The ReplayGain radio group: the command sets the setting and the controller, the mark
// follows.
TEST_F(PlayerScreenTest, TheReplayGainMenuChoosesTheMode) {
    PlayerViewHandler handler(*system_, starter_, &main_, &player_, settings_.get(), strings_);
    main_.CreateMenuBar(kPlayerMenuBar);
    handler.Enter(0);
    PopupMenu* menu = main_.CurrentMenuBar()->SoftKeyMenu(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsChecked(5283));  // auto, the default
    // The table starts with a mode other than the default and returns to Auto last, so every row
    // is a real change of mode.
    const struct {
        uint32_t command;
        ReplayGainSetting setting;
    } cases[] = {{5281, ReplayGainSetting::Off},
                 {5282, ReplayGainSetting::Track},
                 {5283, ReplayGainSetting::Auto}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // No RefreshMenu follows, so the command itself has to move the mark.
        EXPECT_TRUE(handler.OnCommand(c.command, 0));
        EXPECT_EQ(settings_->ReplayGain(), static_cast<int32_t>(c.setting));
        EXPECT_EQ(Player().GetReplayGain(), c.setting);
        // All three items are checked each time: the chosen one must gain the mark and the one
        // before must lose it.
        for (uint32_t id : {5281u, 5282u, 5283u}) EXPECT_EQ(menu->IsChecked(id), id == c.command);
    }
}

TEST_F(PlayerScreenTest, PreviousIsOfferedFromThreeSecondsIntoTheOnlySong) {
    PlayFrom(0);  // then a queue of one song
    StringList one;
    one.Add(u"\\My Documents\\a.mp3");
    // Replacing the queue by a single song leaves Next without a target, and Previous can then
    // only mean going back to this song's start.
    ASSERT_TRUE(Player().SetQueue(&one, true));
    ASSERT_TRUE(Player().PlayIndex(0, true));
    Settle();
    fake_->SetPosition(2.0);
    player_.Refresh(PLAYER_REFRESH_NO_ITEM);
    EXPECT_EQ(player_.GetButtonState(PlayerScreen::BUTTON_PREVIOUS), PlayerScreen::STATE_DISABLED);
    EXPECT_EQ(player_.GetButtonState(PlayerScreen::BUTTON_NEXT), PlayerScreen::STATE_DISABLED);
    // The limit is inclusive: at exactly 3.0 seconds Previous is offered. Moving the fake's
    // position does not update the buttons by itself, hence the Refresh.
    fake_->SetPosition(3.0);
    player_.Refresh(PLAYER_REFRESH_NO_ITEM);
    EXPECT_EQ(player_.GetButtonState(PlayerScreen::BUTTON_PREVIOUS), PlayerScreen::STATE_NORMAL);
}

TEST_F(PlayerScreenTest, VolumeStepsStopAtTheEnds) {
    using S = PlayerScreen;
    struct Case {
        int start;
        int button;
        int after;
    };
    // A step is 5 and the result is kept within 0 to 100: 98 + 5 = 103 becomes 100, and 3 - 5 = -2
    // becomes 0.
    const Case cases[] = {{98, S::BUTTON_VOLUME_UP, 100},
                          {100, S::BUTTON_VOLUME_UP, 100},
                          {3, S::BUTTON_VOLUME_DOWN, 0},
                          {0, S::BUTTON_VOLUME_DOWN, 0},
                          {50, S::BUTTON_VOLUME_UP, 55}};
    for (const Case& c : cases) {
        // The volume is set behind the screen's back, so the button must step from the
        // controller's value rather than from one it remembers.
        Player().SetVolume(c.start);
        Tap(Centre(player_.GetButtonRect(c.button)));
        EXPECT_EQ(Player().GetVolume(), c.after) << c.start;
        EXPECT_EQ(player_.VolumeText(), text::FromUtf8(std::to_string(c.after) + "%"));
    }
    // Held down, the button repeats every 300 ms.
    Player().SetVolume(50);
    const Point up = Centre(player_.GetButtonRect(S::BUTTON_VOLUME_UP));
    Stylus(player_.Window(), up, WM_LBUTTONDOWN);
    // The press itself gives 55, the repeats at 300 and 600 ms give 60 and 65. The next would come
    // at 900 ms, well after the release at 620.
    Advance(620);
    Stylus(player_.Window(), up, WM_LBUTTONUP);
    EXPECT_EQ(Player().GetVolume(), 65);
}

TEST_F(PlayerScreenTest, DraggingTheSliderSeeksThroughTheQueue) {
    // The length is set before playing, as the slider's range is the song's length in seconds.
    fake_->SetDurationFor(u"\\My Documents\\a.mp3", 200.0);
    PlayFrom(0);
    player_.Refresh(PLAYER_REFRESH_ALL);
    ASSERT_EQ(player_.SliderRange(), 200);
    const Rect slider = player_.SliderRect();
    const int y = (slider.top + slider.bottom) / 2;
    std::vector<uint32_t> events;
    // A local class cannot use the test's local variables, so it gets a pointer to the list. The
    // pointer starts out uninitialised and must be set before the listener is attached.
    struct Recorder : EventListener {
        std::vector<uint32_t>* events;
        void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override {
            events->push_back(code);
        }
    } recorder;
    recorder.events = &events;
    player_.AttachListener(&recorder);

    Stylus(player_.Window(), {slider.left + slider.Width() / 4, y}, WM_LBUTTONDOWN);
    Stylus(player_.Window(), {slider.left + slider.Width() / 2, y}, WM_MOUSEMOVE);
    EXPECT_EQ(player_.SliderValue(), 100);  // the thumb follows the stylus
    // Calls made up to here are forgotten, so a seek found below can only stem from the release.
    fake_->ClearCalls();
    // The release only queues the position, and the drag lasts until the timer finds the queue
    // empty. Half of the 200 seconds is 100, shown as 01:40.
    Stylus(player_.Window(), {slider.left + slider.Width() / 2, y}, WM_LBUTTONUP);
    EXPECT_TRUE(player_.IsDragging());
    EXPECT_EQ(player_.QueuedSeeks(), 1u);
    EXPECT_EQ(player_.TimeText(), u"01:40");  // the drag position, not the playing one

    Advance(50);  // timer 1001 takes the queued position
    Settle();
    EXPECT_EQ(player_.QueuedSeeks(), 0u);
    EXPECT_EQ(events, std::vector<uint32_t>{PLAYER_EVENT_SEEK});
    bool sought = false;
    // The control may have received other calls too, so the seek is searched for instead of
    // comparing the whole list.
    for (const std::string& call : fake_->Calls()) sought |= call == "seek 100";
    EXPECT_TRUE(sought);
    Advance(50);  // an empty queue ends the drag
    EXPECT_FALSE(player_.IsDragging());

    // In a call the slider does not seek.
    player_.SetInCall(true);
    Stylus(player_.Window(), {slider.left + 10, y}, WM_LBUTTONDOWN);
    Stylus(player_.Window(), {slider.left + 10, y}, WM_LBUTTONUP);
    EXPECT_FALSE(player_.IsDragging());
    EXPECT_EQ(player_.QueuedSeeks(), 0u);
    // The recorder is a local while the screen belongs to the fixture and outlives it, so it must
    // be detached before the test returns.
    player_.DetachListener(&recorder);
}

TEST_F(PlayerScreenTest, TheEqualiserRunsOnlyInDisplayModeZeroWhileSeen) {
    struct Case {
        int mode;
        bool active;
        bool running;
    };
    // The last row follows the one that started the equaliser, so it shows that hiding the screen
    // stops a running one. The position display follows visibility alone, whatever the mode.
    const Case cases[] = {{1, true, false}, {0, true, true}, {0, false, false}};
    PlayFrom(0);
    for (const Case& c : cases) {
        settings_->SetDisplayMode(c.mode);
        // The screen takes over a changed display mode from the settings in Layout.
        player_.Layout();
        player_.SetActive(c.active);
        system_->PumpMessages();
        EXPECT_EQ(player_.DisplayMode(), c.mode);
        EXPECT_EQ(player_.IsEqualizerRunning(), c.running) << "mode " << c.mode;
        EXPECT_EQ(player_.IsPositionDisplayOn(), c.active);
    }
    player_.SetActive(false);
}

TEST_F(PlayerScreenTest, KeysOfThePlayerView) {
    PlayerViewHandler handler(*system_, starter_, &main_, &player_, settings_.get(), strings_);
    main_.CreateMenuBar(kPlayerMenuBar);
    handler.Enter(0);
    ASSERT_NE(main_.CurrentMenuBar(), nullptr);
    EXPECT_TRUE(main_.CurrentMenuBar()->IsBackKeyOverridden());
    // No portal configured, no sound effects: their commands are gone.
    EXPECT_EQ(main_.CurrentMenuBar()->MenuItemText(2028), u"");
    EXPECT_EQ(main_.CurrentMenuBar()->MenuItemText(2031), u"");
    EXPECT_EQ(main_.CurrentMenuBar()->MenuItemText(2029), u"");

    PlayFrom(0);
    // A short Right press skips on release.
    handler.OnKeyDown(VK_RIGHT, 0);
    handler.OnKeyUp(VK_RIGHT, kKeyUpBits);
    Settle();
    EXPECT_EQ(Player().GetCurrentIndex(), 1);
    // Held past 301 ms it fast-forwards instead, and plays on from there on release.
    handler.OnKeyDown(VK_RIGHT, 0);
    // 200 ms is still under the limit, so the repeated key does nothing yet. With the next 150 the
    // key has been held for 350, and fast-forwarding sets the main window's timer to 100.
    uiClock_.Advance(200);
    EXPECT_FALSE(handler.OnKeyDown(VK_RIGHT, kKeyRepeatBit).redraw);
    EXPECT_TRUE(main_.timerPeriods.empty());
    uiClock_.Advance(150);
    handler.OnKeyDown(VK_RIGHT, kKeyRepeatBit);
    EXPECT_EQ(main_.timerPeriods, std::vector<uint32_t>{100});
    handler.OnKeyUp(VK_RIGHT, kKeyUpBits);
    Settle();
    // The release puts the timer period to 300, and the index stays at 1: a long press must not
    // skip as well.
    EXPECT_EQ(main_.timerPeriods, (std::vector<uint32_t>{100, 300}));
    EXPECT_EQ(Player().GetCurrentIndex(), 1);

    // '4' and '7' toggle once per press and check the menu.
    handler.OnKeyDown('7', 0);
    // Were the repeat counted as a press, it would toggle the loop mode back to 0.
    handler.OnKeyDown('7', kKeyRepeatBit);
    EXPECT_EQ(settings_->LoopMode(), 1);
    EXPECT_TRUE(main_.CurrentMenuBar()->SoftKeyMenu(1)->IsChecked(2020));

    // Back goes to the browser, playing list first.
    handler.OnKeyDown(VK_ESCAPE, 0);
    ASSERT_FALSE(main_.switches.empty());
    EXPECT_EQ(main_.switches.back(), (MainStandIn::Switch{WORK_VIEW_BROWSER, false, 1}));
    // A key it does not claim goes to the base view.
    EXPECT_FALSE(handler.OnKeyDown('8', 0).handled);
}

// What the screen shows, region by region: the shown transport button is the state's
// image, and the thumb stands where the position is.
TEST_F(PlayerScreenTest, TheScreenShowsTheButtonOfTheStateAndTheThumbAtThePosition) {
    using S = PlayerScreen;
    auto* skins = Skin();
    ASSERT_NE(skins, nullptr);
    // Compares the captured screen with the skin's image pixel by pixel. The rectangle is relative
    // to the player's window and must have the image's size, since both are read at the same x and
    // y.
    auto shownLike = [&](int element, Rect at) {
        const Bitmap* image = skins->GetImage(element, SKIN_STATE_UP);
        if (!image) return false;
        // Pending redraws are done first, otherwise the capture would hold the former state.
        system_->UpdateAll();
        const Bitmap screen = system_->CaptureScreen();
        const Rect onScreen = at.Offset(system_->GetWindowRect(player_.Window()).left,
                                        system_->GetWindowRect(player_.Window()).top);
        // The middle of the button, where the play and pause glyphs differ.
        int same = 0, total = 0;
        for (int y = at.Height() / 3; y < at.Height() * 2 / 3; ++y) {
            for (int x = at.Width() / 3; x < at.Width() * 2 / 3; ++x, ++total) {
                same +=
                    screen.GetPixel(onScreen.left + x, onScreen.top + y) == image->GetPixel(x, y);
            }
        }
        // Nine tenths of the pixels must agree, reckoned in whole numbers. For a button of 30 by
        // 20 the middle is 10 columns by 7 rows, so 63 of 70 have to match.
        return same * 10 >= total * 9;
    };
    fake_->SetDurationFor(u"\\My Documents\\a.mp3", 100.0);
    player_.Refresh(PLAYER_REFRESH_ALL);
    EXPECT_TRUE(shownLike(SKIN_IMG_PLAY, player_.GetButtonRect(S::BUTTON_PLAY)));
    PlayFrom(0);
    EXPECT_TRUE(shownLike(SKIN_IMG_PAUSE, player_.GetButtonRect(S::BUTTON_PAUSE)));
    EXPECT_FALSE(shownLike(SKIN_IMG_PLAY, player_.GetButtonRect(S::BUTTON_PLAY)));

    fake_->SetPosition(75.0);
    player_.Refresh(PLAYER_REFRESH_ALL);
    const Rect slider = player_.SliderRect();
    const Size thumb = SkinImageSize(*skins, SKIN_IMG_SLIDER);
    // The multiplication comes first, as 75 / 100 alone would be 0 in integers. For a slider 100
    // wide at x 20 this gives column 95, and a thumb 10 wide centred on it starts at 90.
    const int x = slider.left + slider.Width() * 75 / 100;
    const Rect at =
        Rect::FromSize(x - thumb.width / 2, slider.top + (slider.Height() - thumb.height) / 2,
                       thumb.width, thumb.height);
    EXPECT_TRUE(shownLike(SKIN_IMG_SLIDER, at));
}

}  // namespace
}  // namespace melodeck
