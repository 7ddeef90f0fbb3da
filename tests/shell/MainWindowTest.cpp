// The main window's rules: start and close orders, abandon, view switching, the
// internal actions and timers, the routing of file changes, the published values.
#include <fcntl.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "ShellFixture.h"
#include "platform/canvas/ImageFile.h"
#include "platform/mixer/Mixer.h"
#include "platform/text/Text.h"
#include "platform/window/MenuBar.h"
#include "screens/BrowserPanel.h"
#include "screens/PlayerScreen.h"
#include "settings/SkinChoice.h"

namespace melodeck::test {
namespace {

using Shell = ShellFixture;

TEST_F(Shell, StartPublishesCommandAndStatusAndShowsTheLibraryRoot) {
    ThreeSongs();
    Start();
    // The first start value of the sequence, moved on once.
    EXPECT_EQ(Published(u"command"), 0u);
    EXPECT_EQ(window_->Published().Sequence(), 1);
    // The scan finished with songs but nothing queued.
    EXPECT_EQ(Published(u"status"), kStatusNothingQueued);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(window_->Title(), u"Music");
    EXPECT_EQ(Library()->AllSongsItems()->Count(), 3u);
    EXPECT_TRUE(system_->IsWindowVisible(window_->Browser()->Window()));
    EXPECT_FALSE(system_->IsWindowVisible(window_->Player()->Window()));
}

// In German the library, the soft keys and their menu speak German, and the trimmer's
// fonts follow the same language.
TEST_F(Shell, TheGermanModuleSpeaksGermanAndSetsTheUserInterfaceLanguage) {
    ThreeSongs();
    // Has to be set before Start, because the texts are chosen while the window is being built.
    language_ = 0x0407;
    Start();
    EXPECT_EQ(window_->Title(), u"Musik");
    MenuBar* keys = window_->CurrentMenuBar();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->SoftKeyText(0), u"Wiedergabe");
    EXPECT_EQ(keys->SoftKeyText(1), u"Men\u00FC");
    EXPECT_EQ(keys->MenuItemText(2018), u"Beenden");
    RegistryKey mui(registry_, RegRoot::CurrentUser, u"MUI");
    // Starting the window writes the language id here. The read falls back to 0, so a missing
    // value fails the check.
    EXPECT_EQ(mui.ReadDword(u"CurLang", 0), 0x0407u);
}

TEST_F(Shell, EnterOnASongPlaysItAndPublishesIt) {
    ThreeSongs();
    Start();
    // Rows count from 0 in title order, so row 1 is Beta.
    PlayRow(*this, 1);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    EXPECT_EQ(Published(u"status"), kStatusPlaying);
    EXPECT_EQ(PublishedText(u"title"), u"Beta");
    EXPECT_EQ(PublishedText(u"artist"), u"Ann");
    EXPECT_EQ(PublishedText(u"album"), u"First");
    EXPECT_TRUE(window_->TimerRunning(TIMER_POSITION));
}

TEST_F(Shell, EnterHeldOnASongKeepsItPlaying) {
    ThreeSongs();
    Start();
    Key(VK_RETURN);
    // The key goes down and is not released yet: this press plays the song and brings up the
    // player, and the repeats that follow still belong to it.
    system_->InjectKey(VK_RETURN, true);
    Settle();
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    // Return toggles between playing and paused in the player. The number of repeats is odd on
    // purpose: if each of the three toggled, the song would end up paused and the test would
    // notice.
    for (int i = 0; i < 3; ++i) system_->InjectKey(VK_RETURN, true, true);
    system_->InjectKey(VK_RETURN, false);
    Settle();
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    // A press that starts in the player still pauses.
    Key(VK_RETURN);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
}

// Back from the player: its press went to the player, its release to the browser. Enter
// on another song then: the press goes to the browser (which opens the player), the
// release to the player, which must not pause. Nor may a release alone.
TEST_F(Shell, AKeyUpReachesOnlyTheViewThatHadItsKeyDown) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    Key(VK_ESCAPE);
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    EXPECT_EQ(PublishedText(u"title"), u"Beta");
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    system_->InjectKey(VK_RETURN, false);
    Settle();
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    Key(VK_RETURN);  // a whole press in the player pauses
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
}

// The root gives the Back key back to the shell about 500 ms after it is shown; a user
// who is in the player by then keeps Back for going to the library.
TEST_F(Shell, BackInThePlayerStaysThePlayersWhenTheRootWasLeftQuickly) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);  // before the root's restore has run
    Advance(1200);
    ASSERT_TRUE(window_->CurrentMenuBar()->IsBackKeyOverridden());
    Key(VK_ESCAPE);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(window_->Title(), u"All songs");
}

// A file the player cannot play is skipped with a note that names it, once: the queue
// never tries it again.
TEST_F(Shell, AnUnplayableSongIsSkippedWithANote) {
    ThreeSongs();
    system_->InjectFocus(true);
    Start();
    fake_->FailPath(u"\\My Documents\\b.mp3");
    PlayRow(*this, 1);
    Advance(200);  // the skip is carried out on the pending-request timer
    EXPECT_EQ(PublishedText(u"title"), u"Gamma");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, u"\u201Cb.mp3\u201D cannot be played. It is skipped.");
    EXPECT_EQ(boxes_[0].caption, u"Melodeck");
    Key(VK_LEFT);  // back past it
    Advance(200);
    EXPECT_EQ(PublishedText(u"title"), u"Alpha");
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(Shell, CloseSavesEverythingAndPublishesTheExitValues) {
    ThreeSongs();
    Start();
    PlayRow(*this, 2);
    fake_->SetPosition(12.5);
    // Long enough for the position timer to publish; 12.5 seconds appear as the whole number 12.
    Advance(300);
    EXPECT_EQ(Published(u"position"), 12u);
    Close();
    EXPECT_FALSE(system_->IsWindow(window_->Window()));
    EXPECT_EQ(Published(u"status"), kStatusExited);
    EXPECT_EQ(Published(u"position"), 0u);
    EXPECT_EQ(Published(u"command"), 0u);
    EXPECT_TRUE(NowPlayingFileExists());
    window_.reset();
    // Looked at after the window object is gone, so these are the values the next start will find.
    EXPECT_EQ(Config(u"is_player_mode"), 1u);  // closed on the player screen
    EXPECT_EQ(Config(u"music_player_index"), 2u);
}

TEST_F(Shell, ARestartComesBackToTheBrowsePositionAndTheQueue) {
    ThreeSongs();
    Start();
    PlayRow(*this, 1);
    Key(VK_ESCAPE);  // back to the list the song was played from
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    Close();
    window_.reset();
    // Cleared together with the window, so that no pointer from the first run is used in the
    // second.
    fake_ = nullptr;
    Start();
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    // The level comes back (the stored path holds the rows of the levels above it).
    EXPECT_EQ(Library()->CurrentDepth(), 1);
    EXPECT_EQ(window_->Title(), u"All songs");
    // Playing one row queued the whole list, so three songs return with the index still on row 1.
    EXPECT_EQ(Controller()->QueueCount(), 3);
    EXPECT_EQ(Controller()->GetCurrentIndex(), 1);
}

TEST_F(Shell, AStartRefusedForAnAudioConflictSavesNothing) {
    ThreeSongs();
    // Hardware decoding is on and a video call holds the decoder.
    WriteDword(RegRoot::LocalMachine, u"SOFTWARE\\Velmor\\DirectShow", u"IsGPUFiltersEnable", 1);
    WriteDword(RegRoot::LocalMachine, u"Software\\Velmor\\PHONE\\", u"VTCall", 1);
    Start();
    EXPECT_TRUE(window_->IsAbandoned());
    EXPECT_FALSE(system_->IsWindow(window_->Window()));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              u"Music cannot start while another application is using the audio device.");
    Close();
    window_.reset();
    // Close ran on a window that was already destroyed. Even so no queue file is left behind,
    // while the exited status is still published for other programs.
    EXPECT_FALSE(NowPlayingFileExists());
    EXPECT_EQ(Config(u"is_player_mode"), 0xDEADu);
    EXPECT_EQ(Published(u"status"), kStatusExited);
}

TEST_F(Shell, StartInPlayerModeWithNothingQueuedShowsTheLibraryAndTellsOnce) {
    ThreeSongs();
    {
        // The stored mode asks for the player screen, but the queue is empty, so the start ends in
        // the library instead. The inner block ends this key object's life before Start.
        RegistryKey config(registry_, RegRoot::LocalMachine, kConfigKey);
        config.Create();
        config.WriteDword(u"is_player_mode", 1);
    }
    Start();
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    // Raised again while in the background, it waits and is shown once.
    system_->InjectFocus(false);
    Settle();
    // Drops what the start itself reported, so the count below covers the two posts alone.
    boxes_.clear();
    // Without the focus the message is held back, and the second post adds nothing to the one
    // already waiting.
    Post(ACTION_NOTHING_TO_PLAY);
    Post(ACTION_NOTHING_TO_PLAY);
    EXPECT_TRUE(boxes_.empty());
    system_->InjectFocus(true);
    Settle();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, u"There is nothing to play.");
}

TEST_F(Shell, SwitchToViewShowsTheViewsPanel) {
    ThreeSongs();
    Start();
    struct Case {
        int number;
        bool ok;
        int current;
        bool playerShown;
    };
    for (const Case& c :
         {Case{WORK_VIEW_PLAYER, true, 1, true}, Case{WORK_VIEW_BROWSER, true, 2, false},
          Case{WORK_VIEW_PLAYLIST_PICKER, true, 3, false},
          Case{WORK_VIEW_SONG_SELECTION, true, 5, false},
          Case{WORK_VIEW_PLAYLIST_EDITOR, true, 4, false}, Case{0, false, 4, false},
          Case{WORK_VIEW_SEARCH + 1, false, 4, false}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(window_->SwitchToView(c.number, true, 0, 0), c.ok);
        Settle();
        EXPECT_EQ(window_->CurrentViewNumber(), c.current);
        EXPECT_EQ(system_->IsWindowVisible(window_->Player()->Window()), c.playerShown);
        EXPECT_NE(system_->IsWindowVisible(window_->Browser()->Window()), c.playerShown);
    }
    // Back in an edit view leads to the view it was entered from (the editor asks first).
    system_->InjectKey(VK_ESCAPE, true);
    system_->InjectKey(VK_ESCAPE, false);
    system_->InjectKey(VK_RETURN, true);
    system_->InjectKey(VK_RETURN, false);
    Settle();
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_SONG_SELECTION);
}

TEST_F(Shell, SwitchingToNoViewClosesTheProgram) {
    Start();
    // A missing view is taken as a request to quit: the call reports false, leaves no current
    // view, and the window is gone once the pending messages are handled.
    EXPECT_FALSE(window_->SwitchWorkView(nullptr, false, 0, 0));
    EXPECT_EQ(window_->CurrentView(), nullptr);
    Settle();
    EXPECT_FALSE(system_->IsWindow(window_->Window()));
}

TEST_F(Shell, InternalActions) {
    struct Case {
        const char* name;
        uint32_t action;
        intptr_t argument;
        uint32_t waitMs;
        std::function<void(ShellFixture&)> check;
    };
    const std::vector<Case> cases = {
        {"4106 next without wrap", ACTION_NEXT, 0, 100,
         [](ShellFixture& f) { EXPECT_EQ(f.Controller()->GetCurrentIndex(), 1); }},
        {"4114 play an index", ACTION_PLAY_INDEX, 2, 0,
         [](ShellFixture& f) { EXPECT_EQ(f.Controller()->GetCurrentIndex(), 2); }},
        {"4107 pause", ACTION_PAUSE_SILENT_START, 0, 0,
         [](ShellFixture& f) {
             EXPECT_EQ(f.Controller()->GetPlayState(), PlayState::Paused);
             EXPECT_EQ(f.Published(u"status"), kStatusPaused);
         }},
        {"4117 seek after 300 ms", ACTION_SEEK, 42, 300,
         [](ShellFixture& f) {
             const auto calls = f.fake_->Calls();
             EXPECT_NE(std::find(calls.begin(), calls.end(), "seek 42"), calls.end());
         }},
        {"4122 the Back key back to the shell at the root", ACTION_RESTORE_BACK_KEY, 0, 500,
         [](ShellFixture& f) { EXPECT_FALSE(f.window_->CurrentMenuBar()->IsBackKeyOverridden()); }},
        {"4105 nothing to play", ACTION_NOTHING_TO_PLAY, 0, 0,
         [](ShellFixture& f) {
             ASSERT_EQ(f.boxes_.size(), 1u);
             EXPECT_EQ(f.boxes_[0].text, u"There is nothing to play.");
         }},
        {"4113 nothing playable", ACTION_NOTHING_PLAYABLE, 0, 0,
         [](ShellFixture& f) {
             EXPECT_EQ(f.window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
             EXPECT_EQ(f.boxes_.size(), 1u);
         }},
        {"4104 to the root", ACTION_GO_TO_ROOT, 0, 0,
         [](ShellFixture& f) {
             EXPECT_EQ(f.Library()->CurrentDepth(), 0);
             EXPECT_EQ(f.window_->Title(), u"Music");
         }},
    };
    ThreeSongs();
    system_->InjectFocus(true);
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.action);
        // Each case starts playing the first song of "All songs", in the browser.
        window_->SwitchToView(WORK_VIEW_BROWSER, false, 0, 0);
        Post(ACTION_GO_TO_ROOT);
        PlayRow(*this, 0);
        if (c.action == ACTION_GO_TO_ROOT || c.action == ACTION_RESTORE_BACK_KEY) {
            Key(VK_ESCAPE);  // the browser at "All songs", with the Back key taken
        }
        if (c.action == ACTION_RESTORE_BACK_KEY) {
            Key(VK_ESCAPE);  // the root, which gives the Back key back itself
            Advance(550);
            window_->CurrentMenuBar()->OverrideBackKey(true);
        }
        fake_->ClearCalls();
        boxes_.clear();
        Post(c.action, c.argument);
        if (c.waitMs) Advance(c.waitMs + 50);
        c.check(*this);
    }
}

// The call-backs the end of an old queue's song asked for may still wait among the window's
// messages when a new list is chosen: they are dropped, and the chosen song plays aloud.
// What waits: the go-on after a song with one after it; the start of the first song after
// the last; the pause of that first song, started silently.
TEST_F(Shell, TheOldQueuesCallBacksLeaveANewListAlone) {
    struct Case {
        const char* waiting;
        int playing;  // of the old list a, b, c
        bool started;
    };
    StringList before, after;  // a, b, c and c, a, b
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        before.Add(std::u16string(u"\\My Documents\\") + name + u".mp3");
    }
    for (std::size_t i : {2u, 0u, 1u}) after.Add(before.At(i));
    ThreeSongs();
    Start();
    for (const Case c :
         {Case{"go on", 0, false}, Case{"start", 2, false}, Case{"pause", 2, true}}) {
        SCOPED_TRACE(c.waiting);
        ASSERT_TRUE(Library()->PlaySongs(&before, c.playing));
        Settle();
        fake_->EndOfMedia();
        fake_->Pump();
        if (c.started) {
            system_->PumpMessages();
            fake_->Pump();
            ASSERT_EQ(fake_->CurrentIndex(), 0);
        }
        ASSERT_TRUE(Library()->PlaySongs(&after, 1));
        Settle();
        EXPECT_EQ(Controller()->GetCurrentIndex(), 1);
        EXPECT_EQ(fake_->CurrentIndex(), 1);
        EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
        EXPECT_FALSE(Controller()->IsSwitching());
        EXPECT_EQ(PublishedText(u"title"), u"Alpha");
    }
}

// The resume after a headset change waits 2 s on a timer: meanwhile the window takes
// keys and commands at once.
TEST_F(Shell, TheHeadsetResumeWaitsOnATimer) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    Controller()->Pause();
    Settle();
    Post(ACTION_PLAY_AFTER, 2000);
    EXPECT_TRUE(window_->TimerRunning(TIMER_PLAY_AFTER_DELAY));
    const int volume = Controller()->GetVolume();
    Key('9');  // volume down, while the resume waits
    EXPECT_EQ(Controller()->GetVolume(), volume - 5);
    Advance(1900);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
    Advance(150);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    EXPECT_FALSE(window_->TimerRunning(TIMER_PLAY_AFTER_DELAY));
}

// A headset queue name that someone else may use is refused: the buttons are off, and
// the user is told so on the screen, not only on stderr.
TEST_F(Shell, HeadsetButtonsLeftOffForAQueueOthersMayUseAreSaidToBeOff) {
    const std::string name = Services().avrcpQueue;
    const mqd_t open = ::mq_open(name.c_str(), O_CREAT | O_RDWR, 0600, nullptr);
    ASSERT_NE(open, static_cast<mqd_t>(-1));
    ASSERT_EQ(::fchmod(open, 0666), 0);
    ::mq_close(open);
    system_->InjectFocus(true);
    Start();
    ::mq_unlink(name.c_str());
    // An empty library says so too; the headset's box is the other one.
    const std::u16string said =
        u"The headset buttons are off: another user of this computer has taken their "
        u"message queue.";
    EXPECT_EQ(std::count_if(boxes_.begin(), boxes_.end(),
                            [&](const auto& box) { return box.text == said; }),
              1);
}

TEST_F(Shell, TheTitleAnimatesWhileTheLibraryWorks) {
    Start();
    EXPECT_FALSE(window_->IsLibraryBusy());
    Library()->Notify(LIBRARY_UPDATE_STARTED);
    EXPECT_TRUE(window_->IsLibraryBusy());
    EXPECT_TRUE(window_->TimerRunning(TIMER_TITLE_ANIMATION));
    Library()->Notify(LIBRARY_UPDATE_FINISHED);
    EXPECT_FALSE(window_->IsLibraryBusy());
    EXPECT_FALSE(window_->TimerRunning(TIMER_TITLE_ANIMATION));
}

TEST_F(Shell, FastSeekMessagesHoldOneSeekUntil300MsAfterTheLast) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    const uint32_t fastForward = system_->RegisterWindowMessage(u"Fast Forward");
    system_->PostMessage(window_->Window(), fastForward, 0, 0);
    Advance(200);
    system_->PostMessage(window_->Window(), fastForward, 0, 0);
    Advance(300);
    // This is 500 ms after the first message, which by itself would have run out at 300. A hold
    // that is still active shows that the second message renewed it.
    EXPECT_TRUE(window_->TimerRunning(TIMER_FAST_SEEK_HOLD));
    Advance(350);
    EXPECT_FALSE(window_->TimerRunning(TIMER_FAST_SEEK_HOLD));
}

TEST_F(Shell, ARegistryCommandIsCarriedOutAndConsumed) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    // Pause (3), written as another program does; the registry posts message 0x401.
    WriteDword(RegRoot::LocalMachine, kInformationKey, u"command", 3);
    // The change notice comes from the registry at a moment the test cannot control, so it polls
    // in real time, for about a second at most (100 rounds of 10 ms), and handles messages in each
    // round.
    for (int i = 0; i < 100 && Controller()->GetPlayState() != PlayState::Paused; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Settle();
    }
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
    // A command that was carried out is reset to 0 in the low 16 bits; the upper half is masked
    // off and may hold something else.
    EXPECT_EQ(Published(u"command") & 0xFFFF, 0u);
}

// The shuffle and mute buttons and the menu's marks follow a command of another program
// without anything else happening, and a restart shows and publishes what was saved.
TEST_F(Shell, TheSwitchButtonsFollowCommandsAndARestart) {
    using S = PlayerScreen;
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    Key('4');  // shuffle on
    ASSERT_EQ(window_->Player()->GetButtonState(S::BUTTON_SHUFFLE), S::STATE_ON);
    struct Case {
        uint32_t command, value;
        std::function<bool(PlaybackController&)> done;
    };
    const Case commands[] = {
        {10, 0, [](PlaybackController& c) { return !c.GetShuffle(); }},
        {9, 1, [](PlaybackController& c) { return c.GetMute(); }},
    };
    for (const Case& c : commands) {
        WriteDword(RegRoot::LocalMachine, kInformationKey, u"command_value", c.value);
        WriteDword(RegRoot::LocalMachine, kInformationKey, u"command", c.command);
        for (int i = 0; i < 100 && !c.done(*Controller()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Settle();
        }
        ASSERT_TRUE(c.done(*Controller())) << "command " << c.command;
        Settle();
    }
    EXPECT_EQ(window_->Player()->GetButtonState(S::BUTTON_SHUFFLE), S::STATE_NORMAL);
    EXPECT_EQ(window_->Player()->GetButtonState(S::BUTTON_MUTE), S::STATE_ON);
    EXPECT_FALSE(window_->CurrentMenuBar()->SoftKeyMenu(1)->IsChecked(2021));

    Key('4');  // on again from the state the command left: on
    ASSERT_TRUE(Controller()->GetShuffle());
    Close();
    window_.reset();
    fake_ = nullptr;
    Start();
    EXPECT_EQ(window_->Player()->GetButtonState(S::BUTTON_SHUFFLE), S::STATE_ON);
    EXPECT_EQ(Published(u"setting") & 0x4, 0x4u);  // shuffle, as other programs see it
}

TEST_F(Shell, TheTitleBarGoesUpOnATapAndToTheRootWhenHeld) {
    Song("a.mp3", "Alpha|First|Ann|Rock|Cy");
    Start();
    // Presses are aimed by height; 5 lies within the title bar.
    auto down = [&](int y) { system_->InjectStylus({100, y}, WM_LBUTTONDOWN); };
    auto up = [&](int y) { system_->InjectStylus({100, y}, WM_LBUTTONUP); };
    // Artists -> Ann -> Ann's albums: depth 2.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    Key(VK_RETURN);
    ASSERT_EQ(Library()->CurrentDepth(), 2);
    down(5);
    Settle();
    up(5);
    Settle();
    EXPECT_EQ(Library()->CurrentDepth(), 1);
    Key(VK_RETURN);
    ASSERT_EQ(Library()->CurrentDepth(), 2);
    down(5);
    // Holding for 350 ms before the release makes this a long press, which goes from depth 2
    // straight to 0, where the tap above went up a single level.
    Advance(350);
    up(5);
    Settle();
    EXPECT_EQ(Library()->CurrentDepth(), 0);
}

TEST_F(Shell, FileChangesReachTheLibrary) {
    ThreeSongs();
    Start();
    Song("d.mp3", "Delta|Third|Cy|Pop|Ed");
    // A text file in the same folder with the same kind of notice: the count must reach 4 and not
    // 5.
    Song("notes.txt", "not a song");
    window_->OnFileChange({FILE_CHANGE_UPDATED, u"\\My Documents\\d.mp3", u""});
    window_->OnFileChange({FILE_CHANGE_UPDATED, u"\\My Documents\\notes.txt", u""});
    Settle();
    EXPECT_EQ(Library()->AllSongsItems()->Count(), 4u);
    // The file itself stays on disk; the notice alone is enough to take the song out of the
    // library.
    window_->OnFileChange({FILE_CHANGE_DELETED, u"\\My Documents\\a.mp3", u""});
    Settle();
    EXPECT_EQ(Library()->AllSongsItems()->Count(), 3u);
}

TEST_F(Shell, TurningTheScreenSwitchesTheSkin) {
    Start();
    ASSERT_FALSE(window_->Skins().IsLandscape());
    system_->Turn();
    Settle();
    EXPECT_TRUE(window_->Skins().IsLandscape());
    const Rect browser = system_->GetWindowRect(window_->Browser()->Window());
    EXPECT_EQ(browser.Width(), kScreenLong);
    EXPECT_EQ(browser.top, window_->TitleHeight());
    system_->Turn();
    Settle();
    EXPECT_FALSE(window_->Skins().IsLandscape());
}

TEST_F(Shell, ARestartPublishesTheStoredPlayModes) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    ASSERT_TRUE(Controller()->SetShuffle(true));
    ASSERT_TRUE(Controller()->SetRepeat(true));
    ASSERT_EQ(Published(u"setting"), 6u);
    Close();
    window_.reset();
    fake_ = nullptr;
    Start();
    EXPECT_TRUE(Controller()->GetShuffle());
    EXPECT_EQ(Published(u"setting"), 6u);
}

TEST_F(Shell, PlayEverythingAtAFreshStartPlays) {
    ThreeSongs();
    Start();
    ASSERT_EQ(Controller()->QueueCount(), 0);
    system_->SendMessage(window_->Window(), kMsgCommandChanged, 2, 0);  // command 2
    Advance(500);
    EXPECT_EQ(Controller()->QueueCount(), 3);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    EXPECT_EQ(Published(u"status"), kStatusPlaying);
}

// A run killed mid-save left temporary files in the folders the program saves into: the
// next start removes those of ended processes, and nothing else.
TEST_F(Shell, StartRemovesWhatSavesOfEndedRunsLeftBehind) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string data = "root/Application Data/Velmor/Melodeck/";
    const std::vector<std::string> leftOver = {
        data + ".device.cache." + std::to_string(ended) + "-0.saving",
        data + ".RT_Intro.mp3." + std::to_string(ended) + "-1.saving",
        data + "playlists/.Road mix." + std::to_string(ended) + "-0.saving",
        "root/Windows/Rings/.RT_Intro.mp3." + std::to_string(ended) + "-0.saving",
    };
    const std::vector<std::string> kept = {
        data + ".device.cache." + std::to_string(::getpid()) + "-0.saving",
        "root/Windows/Rings/RT_Intro.mp3",
        "root/My Documents/.a.mp3." + std::to_string(ended) + "-0.saving",
    };
    for (const std::string& f : leftOver) dir_.Write(f, "half");
    for (const std::string& f : kept) dir_.Write(f, "x");
    ThreeSongs();
    Start();
    for (const std::string& f : leftOver)
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / f)) << f;
    for (const std::string& f : kept) EXPECT_TRUE(std::filesystem::exists(dir_.path() / f)) << f;
}

// The parts are built and torn down in a fixed order: the texts, then the settings
// before the library; the player control only once the window and its views stand; at
// the end the settings go last, after the exit values are out, the window's panels and
// the library with its controller are gone.
TEST_F(Shell, ThePartsComeAndGoInTheirOrder) {
    struct RecordingMixer final : Mixer {
        explicit RecordingMixer(std::function<void()> onGone) : gone(std::move(onGone)) {}
        ~RecordingMixer() override { gone(); }
        int DeviceCount() override { return 0; }
        bool Open(int) override { return false; }
        void Close() override {}
        bool IsOpen() const override { return false; }
        std::function<void()> gone;
    };
    ThreeSongs();
    WriteDword(RegRoot::LocalMachine, kInformationKey, u"status", 77);
    std::vector<std::string> log;
    MainWindow* window = nullptr;  // also while it is destroyed, when window_ is null
    const auto state = [&] {
        return std::string(" library ") + (window->Library() ? "yes" : "no") + ", player " +
               (window->Player() ? "yes" : "no") + ", view " +
               std::to_string(window->CurrentViewNumber()) + ", status " +
               std::to_string(Published(u"status"));
    };
    Start([&](ShellServices& services) {
        services.language = [&, made = services.language] {
            window = window_.get();
            log.push_back("language:" + state());
            return made();
        };
        services.mixer = [&] {
            log.push_back("settings:" + state());
            return std::make_unique<RecordingMixer>(
                [&] { log.push_back("settings gone:" + state()); });
        };
        services.media = [&, made = services.media] {
            log.push_back("player control:" + state());
            return made();
        };
    });
    Close();
    window_.reset();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "language: library no, player no, view 0, status 77",
                       "settings: library no, player no, view 0, status 77",
                       "player control: library yes, player yes, view " +
                           std::to_string(WORK_VIEW_BROWSER) + ", status 1",
                       "settings gone: library no, player no, view 0, status 7",
                   }));
}

TEST_F(Shell, TheDemoLibrarysNoticeIsShownAtTheFirstStartOnly) {
    ThreeSongs();
    dir_.Write("root/Application Data/Velmor/Melodeck/demo-notice", "");
    Start();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, u"Melodeck");
    EXPECT_NE(boxes_[0].text.find(u"demo library"), std::u16string::npos);
    EXPECT_EQ(boxes_[0].style, MB_ICONINFORMATION);
    Close();
    window_.reset();
    fake_ = nullptr;
    boxes_.clear();
    Start();
    EXPECT_TRUE(boxes_.empty());
}

// F12 says where the picture went, in a note that takes no keys, leaves no trace in the
// next picture and goes by itself.
TEST_F(Shell, F12SaysOnScreenWhereItSavedThePicture) {
    ThreeSongs();
    std::filesystem::create_directories(dir_.path() / "root/shots");
    ASSERT_EQ(setenv("MELODECK_SCREENSHOT_DIR", (dir_.str() + "/root/shots").c_str(), 1), 0);
    Start();
    auto notes = [this] {
        std::vector<WindowHandle> found;
        for (WindowHandle w : system_->EnumTopLevelWindows()) {
            if (system_->GetClassName(w) == u"screen_note") found.push_back(w);
        }
        return found;
    };
    auto saved = [this] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "root/shots")) {
            found.push_back(entry.path());
        }
        return found;
    };
    Bitmap before = system_->CaptureScreen();
    Key(0x7B);  // F12
    unsetenv("MELODECK_SCREENSHOT_DIR");
    ASSERT_EQ(saved().size(), 1u);
    ASSERT_EQ(notes().size(), 1u);
    const std::string first = saved()[0].string();
    EXPECT_EQ(system_->GetWindowText(notes()[0]), u"Screen saved as " + text::U(first));
    Rect note = system_->GetWindowRect(notes()[0]);
    Point inside{note.left + 2, note.top + 2};
    EXPECT_NE(system_->CaptureScreen().GetPixel(inside.x, inside.y),
              before.GetPixel(inside.x, inside.y));
    EXPECT_NE(system_->GetActiveWindow(), notes()[0]);
    EXPECT_NE(system_->GetFocus(), notes()[0]);

    // The next picture is taken without the note of the one before.
    clock_.Advance(10);
    ASSERT_EQ(setenv("MELODECK_SCREENSHOT_DIR", (dir_.str() + "/root/shots").c_str(), 1), 0);
    Key(0x7B);
    unsetenv("MELODECK_SCREENSHOT_DIR");
    ASSERT_EQ(saved().size(), 2u);
    std::filesystem::path second = saved()[0].string() == first ? saved()[1] : saved()[0];
    Bitmap picture;
    ASSERT_TRUE(
        LoadImageFile(files_, u"\\shots\\" + text::U(second.filename().string()), &picture));
    EXPECT_EQ(picture.GetPixel(inside.x, inside.y), before.GetPixel(inside.x, inside.y));

    Advance(3000);
    EXPECT_TRUE(notes().empty());
}

}  // namespace
}  // namespace melodeck::test
