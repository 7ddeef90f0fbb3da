// The trim dialog's states, keys, timers and notifications on the scripted media
// control: what every key does in every state, the marks' limits and the minimum
// length, the time texts, a call during the preview and a media error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TrimDialogFixture.h"
#include "platform/vfs/FileReplacement.h"
#include "platform/window/Messages.h"
#include "ringtone/dialog/CState.h"
#include "ringtone/dialog/TrimDialogMessages.h"
#include "ringtone/skin/CBmpSelection.h"
#include "ringtone/skin/CBmpSlider.h"

namespace melodeck::test {
namespace {

// Holds one dialog at a time and the int it reports a piece's length to. The services it points at
// belong to the base, which outlives dialog_ because a derived class's members are destroyed
// first.
class TrimDialogStatesTest : public TrimDialogTestBase {
  protected:
    // Settle carries the control's ready notification to the dialog, so a test starts with the
    // media set up. duration_ and failing_ must be set before the call, since the player is
    // configured from them when it is made. A failed assertion here leaves only this helper, not
    // the test that called it.
    void Open() {
        dialog_ = std::make_unique<CTrimDialog>(Services(), source_, kPiece, 40, &length_);
        ASSERT_TRUE(dialog_->Create(0));
        Settle();
    }
    // Selects an item by Down presses from the Play item.
    void Select(int item) {
        // The count is right only while Play is the selected item. PlayAt leaves it selected, so a
        // script may call PlayAt first and Select afterwards.
        for (int i = 0; i < item; ++i) Tap(VK_DOWN);
    }
    // Plays the preview and puts its position at `seconds`.
    void PlayAt(int seconds) {
        // The key 1 starts the preview. The 100 ms after the jump give the dialog time to read the
        // new position and move the slider to it.
        Tap('1');
        fake_->SetPosition(seconds);
        Wait(100);
    }
    // The reference is good until dialog_ is reset, so fetch it anew after each Open.
    CBmpSlider& Slider() { return *dialog_->Slider(); }
    std::u16string ItemLine(int item, int line) {
        return dialog_->Items()->GetItem(item)->lines[line];
    }

    std::unique_ptr<CTrimDialog> dialog_;
    // Stays -1 unless the dialog writes a length, which is how the cancel and failure tests see
    // that nothing was reported.
    int length_ = -1;
};

// The 40 that Open passes arrives as the control's volume, and the 30 seconds of duration_ become
// both the slider's maximum and mark-out.
TEST_F(TrimDialogStatesTest, MediaReadySetsUpTheWholeSongPaused) {
    Open();
    EXPECT_TRUE(dialog_->IsMediaSetUp());
    EXPECT_EQ(fake_->PlayState(), ControlPlayState::Paused);
    EXPECT_EQ(fake_->Volume(), 40);
    EXPECT_EQ(Slider().Minimum(), 0);
    EXPECT_EQ(Slider().Maximum(), 30);
    EXPECT_EQ(Slider().MarkIn(), 0);
    EXPECT_EQ(Slider().MarkOut(), 30);
    EXPECT_EQ(dialog_->TextOf(TRIM_ID_TITLE), u"RT_Intro");
    EXPECT_EQ(dialog_->TextOf(TRIM_ID_LENGTH), u"00:30");
    EXPECT_EQ(dialog_->TextOf(TRIM_ID_TIME), u"00:00");
    EXPECT_EQ(ItemLine(0, 0), u"Play");
    EXPECT_EQ(ItemLine(1, 1), u"00:00");
    EXPECT_EQ(ItemLine(2, 1), u"00:30");
    EXPECT_EQ(dialog_->CurrentState(), dialog_->StateOfItem(TRIM_ITEM_PLAY));
}

TEST_F(TrimDialogStatesTest, TimeTextsChangeFormAtSixThousandSeconds) {
    // 5999 s is 99 min 59 s, the last value that fits two minute digits; 6000 s is written as 1 h
    // 40 min. Passing one hour is not enough to change the form: 3725 s is 62 x 60 + 5 and stays
    // 62:05.
    for (auto [duration, text] : {std::pair{5999.0, u"99:59"}, std::pair{6000.0, u"01:40:00"},
                                  std::pair{3725.0, u"62:05"}}) {
        duration_ = duration;
        Open();
        EXPECT_EQ(dialog_->TextOf(TRIM_ID_LENGTH), text) << duration;
        EXPECT_EQ(ItemLine(2, 1), text) << duration;
        // Open builds the new dialog before the assignment destroys the old one, so without this
        // reset two would exist at once.
        dialog_.reset();
    }
}

// One row per key in each state; each script runs on a freshly opened 30-second song.
TEST_F(TrimDialogStatesTest, EveryKeyInEveryState) {
    // The marks and the current position are slider seconds. Rows start with marks at 0 and 30,
    // Play selected and the preview stopped.
    struct Case {
        const char* name;
        std::function<void()> script;
        int markIn, markOut, current;
        bool playing;
        int beeps;
        int item;  // the selected item (and current state) afterwards
    } cases[] = {
        // Play item.
        {"PlayEnterPlaysFromMarkIn", [this] { Tap(VK_RETURN); }, 0, 30, 0, true, 0, 0},
        {"PlayEnterAgainStops",
         [this] {
             PlayAt(6);
             Tap(VK_RETURN);
         },
         0, 30, 0, false, 0, 0},
        {"PlayLeftWhileStoppedDoesNothing", [this] { Hold(VK_LEFT, 400); }, 0, 30, 0, false, 0, 0},
        {"PlayHeldRightScrubsAndPlaysOnRelease",
         [this] {
             PlayAt(6);
             // 240 ms move the position from 6 to 9, one second per 80 ms. Unlike a mark item,
             // Play takes no step at the press itself, or this would end at 10.
             Hold(VK_RIGHT, 240);
             Release(VK_RIGHT);
         },
         0, 30, 9, true, 0, 0},
        {"PlayHeldLeftScrubsBackToMarkIn",
         [this] {
             PlayAt(2);
             // Ten steps back from 2 would pass zero; the scrub stops at mark-in, and the release
             // plays from there.
             Hold(VK_LEFT, 800);
             Release(VK_LEFT);
         },
         0, 30, 0, true, 0, 0},
        {"UpOnPlayWrapsToMarkOut", [this] { Tap(VK_UP); }, 0, 30, 0, false, 0, 2},
        // Mark in item.
        {"MarkInRightStepsAndRestartsFromTheMark",
         [this] {
             Select(1);
             Tap(VK_RIGHT);
             // Playback restarts a second after the key is released; without this wait the preview
             // would still be stopped.
             Wait(1000);
         },
         1, 30, 1, true, 0, 1},
        {"MarkInLeftAtZeroBeeps",
         [this] {
             Select(1);
             Tap(VK_LEFT);
         },
         0, 30, 0, false, 1, 1},
        {"MarkInHeldRightStopsThreeSecondsBeforeMarkOut",
         [this] {
             Select(1);
             // Forty steps would carry the mark past the end. It stops at 30 - 3 = 27 and beeps
             // once for the whole hold, not for each refused step.
             Hold(VK_RIGHT, 80 * 40);
         },
         27, 30, 27, false, 1, 1},
        {"MarkInEnterTakesThePlayPosition",
         [this] {
             PlayAt(12);
             Select(1);
             Tap(VK_RETURN);
         },
         12, 30, 12, true, 0, 1},
        {"MarkInEnterTooCloseToMarkOutBeeps",
         [this] {
             // 28 is beyond the limit of 30 - 3 = 27, so the mark stays at 0 and the preview keeps
             // playing at 28.
             PlayAt(28);
             Select(1);
             Tap(VK_RETURN);
         },
         0, 30, 28, true, 1, 1},
        {"MarkInEnterWhileStoppedDoesNothing",
         [this] {
             // With nothing playing there is no position to take, and Enter is ignored without a
             // beep.
             Select(1);
             Tap(VK_RETURN);
         },
         0, 30, 0, false, 0, 1},
        {"TwoSelectsMarkInAndTakesThePlayPosition",
         [this] {
             PlayAt(7);
             Tap('2');
         },
         7, 30, 7, true, 0, 1},
        // Mark out item.
        {"MarkOutHeldLeftStopsThreeSecondsAfterMarkIn",
         [this] {
             Select(2);
             Hold(VK_LEFT, 80 * 40);
         },
         0, 3, 0, false, 1, 2},
        {"MarkOutReleasePlaysTheLastFiveSeconds",
         [this] {
             Select(2);
             // One step at the press and one each at 80, 160 and 240 ms take mark-out from 30 to
             // 26. After the pause the preview starts at 26 - 5 = 21.
             Hold(VK_LEFT, 240);
             Release(VK_LEFT);
             Wait(1100);
         },
         0, 26, 21, true, 0, 2},
        {"MarkOutRightAtTheEndBeeps",
         [this] {
             Select(2);
             Tap(VK_RIGHT);
         },
         0, 30, 0, false, 1, 2},
        {"ThreeSelectsMarkOutAndTakesThePlayPosition",
         [this] {
             PlayAt(20);
             // Taking the position plays from mark-in without the pause, so the current position
             // is 0. The five-second lead-in, which would give 15, follows moves made with the
             // arrow keys.
             Tap('3');
         },
         0, 20, 0, true, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture that all rows share, so each row has to clear it.
        beeps_ = 0;
        Open();
        c.script();
        EXPECT_EQ(Slider().MarkIn(), c.markIn);
        EXPECT_EQ(Slider().MarkOut(), c.markOut);
        EXPECT_EQ(Slider().Current(), c.current);
        EXPECT_EQ(Playing(), c.playing) << testing::PrintToString(fake_->Calls());
        EXPECT_EQ(beeps_, c.beeps);
        EXPECT_EQ(dialog_->Items()->Selected(), c.item);
        EXPECT_EQ(dialog_->CurrentState(), dialog_->StateOfItem(c.item));
        EXPECT_EQ(ItemLine(0, 0), c.playing ? u"Stop" : u"Play");
        dialog_.reset();
    }
}

TEST_F(TrimDialogStatesTest, HeldKeyMovesMarkOutEveryEightyMilliseconds) {
    Open();
    Select(2);
    Press(VK_LEFT);  // 29 at once, 28 after 80 ms
    // No repeated key-down is sent here, so the second step comes from the dialog's own timing.
    // Hold does send repeats, yet marks still move just once per 80 ms.
    Wait(80);
    EXPECT_EQ(Slider().MarkOut(), 28);
    Release(VK_LEFT);
    Wait(1100);
    ASSERT_TRUE(Playing());
    EXPECT_EQ(Slider().Current(), 23);  // from mark-out - 5
    // Mark-out is 28 here. The press alone moves it to 29 and stops the preview, before any time
    // passes.
    Press(VK_RIGHT);
    EXPECT_EQ(Slider().MarkOut(), 29);
    EXPECT_FALSE(Playing());
    Wait(80);
    EXPECT_EQ(Slider().MarkOut(), 30);
    Release(VK_RIGHT);
    // Nothing plays during the second after the release, and Enter is ignored.
    Wait(500);
    Tap(VK_RETURN);
    EXPECT_TRUE(dialog_->IsWaitingForRestart());
    EXPECT_FALSE(Playing());
    // 500 + 600 ms exceed the second counted from the release. Playback then starts at 30 - 5 =
    // 25, so the ignored Enter neither hastened nor cancelled the restart.
    Wait(600);
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(dialog_->IsWaitingForRestart());
    EXPECT_EQ(Slider().Current(), 25);
}

TEST_F(TrimDialogStatesTest, PreviewStopsAtMarkOutAndReturnsToMarkIn) {
    Open();
    Select(1);
    Hold(VK_RIGHT, 240);  // 1 at once, then 2, 3, 4
    Release(VK_RIGHT);
    Wait(1000);
    ASSERT_TRUE(Playing());
    fake_->SetPosition(17);
    Wait(100);
    EXPECT_EQ(Slider().Current(), 17);
    EXPECT_EQ(dialog_->TextOf(TRIM_ID_TIME), u"00:17");
    // 30 is mark-out, so the preview ends there and the slider returns to mark-in, which is 4 and
    // not 0.
    fake_->SetPosition(30);
    Wait(100);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Slider().Current(), 4);
}

TEST_F(TrimDialogStatesTest, ACallStopsThePreview) {
    Open();
    Tap(VK_RETURN);
    ASSERT_TRUE(Playing());
    ASSERT_TRUE(registry_.SetDword(RegRoot::LocalMachine, u"System\\State\\Phone",
                                   u"Active Call Count", 1));
    // Manual and real time both advance in each round, so the registry change can arrive by a
    // dialog timer or from another thread. The loop gives up after 200 rounds.
    for (int i = 0; i < 200 && Playing(); ++i) {
        clock_.Advance(10);
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(Playing());
    EXPECT_EQ(ItemLine(0, 0), u"Play");
}

TEST_F(TrimDialogStatesTest, AMediaErrorSaysSoAndCancels) {
    failing_ = true;
    // Open is not used, because its Settle would bring up the modal message box before the keys
    // that dismiss it are queued.
    dialog_ = std::make_unique<CTrimDialog>(Services(), source_, kPiece, 40, &length_);
    ASSERT_TRUE(dialog_->Create(0));
    fake_->Pump();                       // the error, posted to the dialog
    system_.InjectKey(VK_RETURN, true);  // dismisses the message box
    system_.InjectKey(VK_RETURN, false);
    Settle();
    EXPECT_TRUE(dialog_->Done());
    EXPECT_EQ(dialog_->Result(), IDCANCEL);
    EXPECT_EQ(beeps_, 1);  // the exclamation box
    EXPECT_EQ(length_, -1);
}

// MPEG-1 layer III frames at 44,100 Hz with bit-rate index 0: "free format", which the
// engine does not cut.
std::string FreeFormatFrames() {
    std::string frames;
    // 1200 frames of 1152 samples last 1200 x 1152 / 44100 = 31.3 s, enough to cover the 30
    // seconds the scripted control announces.
    for (int i = 0; i < 1200; ++i) {
        std::string frame(417, '\0');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        // The upper four bits are the bit-rate index. Index 0 names no rate, so the frame length
        // of 417 cannot be worked out from the header.
        frame[2] = '\x00';
        frame[3] = '\x64';
        frames += frame;
    }
    return frames;
}

TEST_F(TrimDialogStatesTest, APieceThatCannotBeWrittenSaysSoAndLeavesNothing) {
    struct Case {
        const char* name;
        std::string song;  // empty: deleted while the dialog is open
        bool whole;        // the whole song selected (a copy, not a cut)
    } cases[] = {
        {"DeletedWhileOpen", "", false},
        {"DeletedWholeSong", "", true},
        {"NotAnMp3", std::string(60000, 'x'), false},
        {"FreeFormat", FreeFormatFrames(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beeps_ = 0;
        // Written anew for each row, as an earlier row may have deleted it. The deleted songs need
        // a file too, so that it can vanish while the dialog is open.
        ASSERT_TRUE(
            FileReplacement::WriteWhole(Files(), kSong, c.song.empty() ? "soon gone" : c.song));
        Open();
        if (!c.whole) {
            // Mark-in at 1 makes the selection 1 to 30, so OK has to cut instead of copying the
            // whole song.
            Select(1);
            Tap(VK_RIGHT);
            Wait(1100);
        }
        if (c.song.empty()) Files().DeleteFile(kSong);
        // The command is only posted and the keys wait behind it. Everything runs in Settle, where
        // each modal box finds its answer already queued.
        system_.PostMessage(dialog_->Window(), WM_COMMAND, IDOK, 0);
        for (int box = 0; box < 2; ++box) {  // Yes to the question, OK to the message
            system_.InjectKey(VK_RETURN, true);
            system_.InjectKey(VK_RETURN, false);
        }
        Settle();
        EXPECT_FALSE(dialog_->Done());  // the user may cancel or try again
        EXPECT_EQ(beeps_, 2);
        EXPECT_FALSE(Files().Exists(kPiece));
        EXPECT_EQ(length_, -1);
        dialog_.reset();
    }
}

TEST_F(TrimDialogStatesTest, BackAndTheRightSoftKeyCancel) {
    for (uint32_t key : {VK_ESCAPE, VK_F2}) {
        Open();
        Tap(key);
        EXPECT_EQ(dialog_->Result(), IDCANCEL);
        dialog_.reset();
    }
}

TEST_F(TrimDialogStatesTest, ASongShorterThanASecondEndsTheDialogUntouched) {
    duration_ = 0.5;
    Open();
    // No key is pressed: the dialog has to close by itself within four seconds of manual time.
    Wait(4000);
    EXPECT_TRUE(dialog_->Done());
    EXPECT_EQ(length_, -1);
}

TEST_F(TrimDialogStatesTest, DraggingAThumbStopsThePreviewAndRestartsFromTheMark) {
    Open();
    Tap(VK_RETURN);
    const int thumb = Slider().ThumbSize().width;
    const Rect bounds = Slider().Bounds();
    // The mark-in thumb lies to the left of its position, so its middle is half a thumb's width
    // before PositionOf(0).
    const int inX = Slider().PositionOf(0) - thumb / 2;
    const int y = bounds.top + 2;
    system_.InjectStylus({inX, y}, WM_LBUTTONDOWN);
    // Handled before any movement is sent, to show that touching the thumb is enough to stop the
    // preview.
    Settle();
    EXPECT_FALSE(Playing());
    system_.InjectStylus({Slider().PositionOf(10) + thumb / 2 - thumb / 2, y}, WM_MOUSEMOVE);
    system_.InjectStylus({Slider().PositionOf(10), y}, WM_LBUTTONUP);
    Settle();
    // Only a moved mark is required, as the exact second depends on the pixel sizes of slider and
    // thumb.
    EXPECT_GT(Slider().MarkIn(), 0);
    EXPECT_TRUE(dialog_->IsWaitingForRestart());
    Wait(1000);
    EXPECT_TRUE(Playing());
    EXPECT_EQ(Slider().Current(), Slider().MarkIn());
}

}  // namespace
}  // namespace melodeck::test
