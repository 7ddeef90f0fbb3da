// The playback controller's rules against the fake control and the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "ControllerFixture.h"

namespace melodeck {
namespace {

using namespace playback;
using test::ControllerFixture;

class PlaybackControllerTest : public ControllerFixture {
  protected:
    // The songs of one shuffled pass from the current one on, `NextSong` after each.
    std::vector<int> Pass(int n) {
        std::vector<int> songs = {controller_.GetCurrentIndex()};
        for (int i = 1; i < n; ++i) {
            EXPECT_EQ(controller_.NextSong(), 1) << "song " << i << " of the pass";
            Settle();
            songs.push_back(controller_.GetCurrentIndex());
        }
        return songs;
    }
    static bool HoldsEachOnce(std::vector<int> songs) {
        std::sort(songs.begin(), songs.end());
        std::vector<int> all(songs.size());
        std::iota(all.begin(), all.end(), 0);
        return songs == all;
    }
};

TEST_F(PlaybackControllerTest, EndOfQueueWithoutRepeat) {
    Queue(3, 2);
    ASSERT_EQ(controller_.GetPlayState(), PlayState::Playing);
    EXPECT_EQ(controller_.NextSong(), 0);  // nothing after the last song
    EXPECT_EQ(controller_.SkipNext(), 0);
    EXPECT_FALSE(controller_.IsSwitching());
    // Emptied here so that the counts at the end cover only what the end of the song caused, not
    // the start of entry 2.
    window_.TakeCodes();
    EndSong();
    // Entry 0 was started silently and left paused at its start, volume restored.
    EXPECT_EQ(controller_.GetCurrentIndex(), 0);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_FALSE(controller_.IsSwitching());
    EXPECT_EQ(fake_->CurrentIndex(), 0);
    EXPECT_EQ(controller_.GetVolume(), 75);
    EXPECT_EQ(window_.Count(kSilentStartPlays), 1);
    // The silent start has its own code; a kPlaying here would announce a song that nobody hears
    // and that is paused at once.
    EXPECT_EQ(window_.Count(kPlaying), 0);
}

TEST_F(PlaybackControllerTest, BeforeAnySongOpenedNextWraps) {
    Queue(3, 0, /*play=*/false);
    controller_.PlayIndex(2, true);  // not yet opened: lastGood is -1
    // Entry 2 is the last of three and repeat is not set, yet the step is accepted and lands on 0.
    // The same step is refused in EndOfQueueWithoutRepeat, where the last song has already opened.
    EXPECT_EQ(controller_.Next(false), 1);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 0);
}

TEST_F(PlaybackControllerTest, RepeatPlaysTheFirstSongAfterTheLast) {
    controller_.SetRepeat(true);
    Queue(3, 2);
    EndSong();
    EXPECT_EQ(controller_.GetCurrentIndex(), 0);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
    EXPECT_TRUE(reported_.On(PlayMode::Repeat));
}

TEST_F(PlaybackControllerTest, ShuffleStartsAtTheCurrentEntryAndHoldsEachOnce) {
    Queue(5, 3);
    ASSERT_TRUE(controller_.SetShuffle(true));
    std::vector<int> seen = {controller_.GetCurrentIndex()};
    EXPECT_EQ(seen[0], 3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(controller_.NextSong(), 1);
        Settle();
        seen.push_back(controller_.GetCurrentIndex());
    }
    EXPECT_EQ(controller_.NextSong(), 0);  // the order is used up without repeat
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(reported_.On(PlayMode::Shuffle));
}

TEST_F(PlaybackControllerTest, ABurstOfSkipsCostsOneSwitch) {
    Queue(10, 0);
    window_.TakeCodes();
    fake_->ClearCalls();
    // There is no Settle between the skips. Each one counts on from the entry last asked for, 0 to
    // 1 to 2 to 3, and is accepted, but only the last target is opened.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(controller_.NextSong(), 1);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 3);
    EXPECT_EQ(window_.SongChanges(), (std::vector<int>{3}));
    auto calls = fake_->Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "item 3"), 1);
    // Counts every selection by its "item" prefix, so a passing "item 1" or "item 2" would fail
    // the test even though 3 is reached in the end.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("item", 0) == 0; }),
              1);
}

TEST_F(PlaybackControllerTest, PreviousRestartsAfterThreeSeconds) {
    struct Case {
        double position;
        int index;
        bool seeksToStart;
    };
    // At 4.0 s the song restarts: the index stays 2 and one "seek 0" is recorded. At 2.0 s the
    // controller moves to entry 1 without that seek. PreviousSong returns 1 both times, so the
    // return value doesn't tell which happened.
    for (const Case c : {Case{4.0, 2, true}, Case{2.0, 1, false}}) {
        SCOPED_TRACE(c.position);
        Queue(3, 2);
        fake_->SetPosition(c.position);
        fake_->ClearCalls();
        EXPECT_EQ(controller_.PreviousSong(), 1);
        Settle();
        EXPECT_EQ(controller_.GetCurrentIndex(), c.index);
        auto calls = fake_->Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "seek 0"), c.seeksToStart ? 1 : 0);
    }
}

TEST_F(PlaybackControllerTest, MissingFilesAreSkippedMarkedAndForgivenBySetQueue) {
    Queue(4, 0);
    RemoveSong(1);
    // The step is accepted although the file of entry 1 is gone; the missing file is passed over
    // by the time Settle returns, which leads to entry 2.
    EXPECT_EQ(controller_.NextSong(), 1);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    MakeSong(1);  // back again, but marked: still skipped
    // Back in front of the marked entry, so that the next step has to choose between 1 and 2
    // again.
    controller_.PlayIndex(0, false);
    Settle();
    controller_.NextSong();
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    StringList list;
    for (int i = 0; i < 4; ++i) list.Add(SongPath(i));
    ASSERT_TRUE(controller_.SetQueue(&list, true));  // same list: marks cleared, no reload
    controller_.PlayIndex(0, false);
    Settle();
    controller_.NextSong();
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
}

TEST_F(PlaybackControllerTest, TheSameQueueKeepsTheSongPlaying) {
    Queue(3, 1);
    fake_->ClearCalls();
    StringList list;
    for (int i = 0; i < 3; ++i) list.Add(SongPath(i));
    ASSERT_TRUE(controller_.SetQueue(&list, false));
    Settle();
    // Not one call may reach the control: even a stop and restart of the same entry would be heard
    // as a break in the song.
    EXPECT_TRUE(fake_->Calls().empty());
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
}

TEST_F(PlaybackControllerTest, QueuesOfMissingFiles) {
    StringList list;
    list.Add(u"\\My Documents\\gone1.mp3");
    list.Add(u"\\My Documents\\gone2.mp3");
    EXPECT_EQ(controller_.SetQueue(&list, true), 0);  // all missing with check: refused
    EXPECT_EQ(controller_.QueueCount(), 0);
    // Without the check the list is accepted as it is. That the files are missing comes out only
    // when an entry is to be played; then the queue is emptied and the window is told once.
    ASSERT_EQ(controller_.SetQueue(&list, false), 1);
    controller_.PlayIndex(0, true);
    Settle();
    EXPECT_EQ(window_.Count(kNothingPlayable), 1);
    EXPECT_EQ(controller_.QueueCount(), 0);
}

TEST_F(PlaybackControllerTest, APlayerErrorMarksTheSongAndMovesOn) {
    Queue(3, 0, false);
    fake_->FailPath(SongPath(1));
    controller_.PlayIndex(1, true);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
    EXPECT_EQ(window_.Count(kSongUnplayable), 1);  // the listener tells the user
    controller_.PlayIndex(0, false);
    Settle();
    controller_.NextSong();
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);  // 1 stays marked
    EXPECT_EQ(window_.Count(kSongUnplayable), 1);
}

TEST_F(PlaybackControllerTest, FastForwardAndRewindAreSimulated) {
    struct Case {
        bool forward;
        double start;
        uint32_t heldMs;
        double expected;
    };
    const Case cases[] = {
        {true, 10.0, 2000, 110.0},                             // 50x for 2 s
        {true, 10.0, 10000, 240.0},                            // stops at the length
        {false, 60.0, 1000, 10.0},  {false, 20.0, 1000, 0.0},  // not below 0
        {true, 10.0, 1019, 60.0},                              // whole seconds, truncated
    };
    fake_->SetDurationFor(SongPath(0), 240.0);
    Queue(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        controller_.PlayIndex(0, false);
        Settle();
        // Set only after the restart of entry 0 has settled, so that the scan begins at the case's
        // position.
        fake_->SetPosition(c.start);
        c.forward ? controller_.FastForward() : controller_.Rewind();
        Settle();
        // The expected position is the start plus or minus 50 s for each whole second held, kept
        // between 0 and the length of 240 s. Held for 10000 ms from 10 s it would be 510 and
        // becomes 240; back 1000 ms from 20 s it would be -30 and becomes 0; 1019 ms counts as one
        // second and gives 60, not 60.95.
        clock_.Advance(c.heldMs);
        EXPECT_DOUBLE_EQ(controller_.GetPosition(), c.expected);
        fake_->ClearCalls();
        EXPECT_EQ(controller_.EndScan(), 1);
        auto calls = fake_->Calls();
        // The seek must be recorded by the time EndScan returns, as the calls are copied before
        // Settle. The cast drops the decimals to match the fake's text, such as "seek 110".
        EXPECT_NE(std::find(calls.begin(), calls.end(), "seek " + std::to_string(int(c.expected))),
                  calls.end());
        Settle();
        EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
    }
}

TEST_F(PlaybackControllerTest, PauseDuringAScanResumesAtTheScannedPosition) {
    fake_->SetDurationFor(SongPath(0), 300.0);
    Queue(1, 0);
    controller_.FastForward();
    Settle();
    clock_.Advance(1000);
    fake_->ClearCalls();
    // During a scan Pause ends the scan instead of pausing: play comes first, then the seek to 50
    // (one second at 50x from the start), and the state stays Playing.
    controller_.Pause();
    Settle();
    auto calls = fake_->Calls();
    // An assertion that ends the test, since the two lines below index into the list.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "play");
    EXPECT_EQ(calls[1], "seek 50");
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
}

TEST_F(PlaybackControllerTest, VolumeAndMute) {
    EXPECT_EQ(controller_.SetMute(true), 1);
    EXPECT_TRUE(reported_.On(PlayMode::Mute));
    EXPECT_EQ(controller_.SetVolume(40), 1);
    EXPECT_FALSE(controller_.GetMute());
    EXPECT_FALSE(reported_.On(PlayMode::Mute));
    EXPECT_EQ(reported_.Volume(), 40);
    EXPECT_EQ(controller_.SetVolume(101), 0);
    EXPECT_EQ(controller_.GetVolume(), 40);
    EXPECT_EQ(reported_.Volume(), 40);
    // A silent resume reports 0 until the volume comes back; the volume stays.
    controller_.SetStartPosition(12);
    EXPECT_EQ(reported_.Volume(), 0);
    EXPECT_EQ(controller_.GetVolume(), 40);
}

TEST_F(PlaybackControllerTest, NextWhilePausedLoadsSilentlyAndStaysPaused) {
    Queue(3, 0);
    controller_.Pause();
    Settle();
    ASSERT_EQ(controller_.GetPlayState(), PlayState::Paused);
    window_.TakeCodes();
    EXPECT_EQ(controller_.NextSong(), 1);
    EXPECT_TRUE(controller_.IsSwitching());
    // Read before Settle, in the middle of the switch: the output is at 0 so that the new song can
    // start unheard until it is paused. The 75 must be back afterwards.
    EXPECT_EQ(controller_.Adapter()->OutputVolume(), 0);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_FALSE(controller_.IsSwitching());
    EXPECT_EQ(controller_.Adapter()->OutputVolume(), 75);
    EXPECT_EQ(window_.Count(kPlaying), 0);
}

TEST_F(PlaybackControllerTest, AVolumeSetDuringASilentSwitchIsTheOneGivenBack) {
    // Before the new song plays, and after it plays but before its pause.
    for (bool afterPlaying : {false, true}) {
        SCOPED_TRACE(afterPlaying);
        Queue(3, 0);
        controller_.Pause();
        Settle();
        // Each round uses its own value, so the second can't pass on the volume left over from the
        // first.
        const int volume = afterPlaying ? 20 : 30;
        ASSERT_EQ(controller_.NextSong(), 1);
        if (afterPlaying) {
            // Until the song plays (the switch is over); its pause still waits.
            for (int i = 0; i < 100 && controller_.IsSwitching(); ++i) {
                // Delivers one control event at a time and runs the window's postponed calls only
                // when there is none. The loop can thus stop right after the switch ends, with the
                // pause still outstanding; Settle would run past that point.
                if (!fake_->Pump(1)) window_.RunLater();
            }
            ASSERT_FALSE(controller_.IsSwitching());
        }
        EXPECT_EQ(controller_.SetVolume(volume), 1);
        if (!afterPlaying) {
            EXPECT_EQ(controller_.Adapter()->OutputVolume(), 0);  // still silent
        }
        Settle();
        EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
        EXPECT_EQ(controller_.GetVolume(), volume);
        EXPECT_EQ(controller_.Adapter()->OutputVolume(), volume);
    }
}

TEST_F(PlaybackControllerTest, PlayDuringASilentSwitchPlaysTheNewSongAloud) {
    Queue(3, 0);
    controller_.Pause();
    Settle();
    ASSERT_EQ(controller_.NextSong(), 1);
    ASSERT_TRUE(controller_.IsSwitching());
    // Asking for play in the middle of the switch cancels its silence: the new song goes on
    // playing and gets its volume of 75 back.
    controller_.Play();
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
    EXPECT_EQ(controller_.Adapter()->OutputVolume(), 75);
}

TEST_F(PlaybackControllerTest, AOneSongQueueEndsIntoASilentSwitch) {
    Queue(1, 0);
    window_.TakeCodes();
    // The control's loop mode restarts the one item; the switch pauses it at its start.
    EndSong();
    const auto codes = window_.TakeCodes();
    // With one entry the end of the song is also the end of the queue, yet none of the usual codes
    // for a song change, a queue end or audible play may reach the window.
    for (int code : {kSongEndedGoOn, kStartIndex, kSongChanged, kQueueEnded, kPlaying}) {
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << code;
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kSilentStartPlays), 1);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_FALSE(controller_.IsSwitching());
}

TEST_F(PlaybackControllerTest, AFailedSkipWhilePausedLeavesNoSilentSwitch) {
    Queue(3, 2);
    controller_.Pause();
    Settle();
    // Entry 2 is the last, so the skip is refused. Being paused, it would have been a silent
    // switch; the refusal must leave neither the switching state nor a muted output behind.
    EXPECT_EQ(controller_.SkipNext(), 0);
    EXPECT_FALSE(controller_.IsSwitching());
    EXPECT_EQ(controller_.Adapter()->OutputVolume(), 75);
}

TEST_F(PlaybackControllerTest, AnUnexpectedOpenCountsAsAnError) {
    Queue(3, 0);
    controller_.Adapter()->PlayItem(2);  // an item the controller did not ask for
    Settle();
    // Handled as a failure of the current entry: marked, and the next one plays.
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    // Starts from the far end, so that going back leads to 1 first and then towards the marked
    // entry 0.
    controller_.PlayIndex(2, false);
    Settle();
    controller_.SkipPrevious();
    Settle();
    controller_.SkipPrevious();
    Settle();
    // 1, then the marked 0 is never tried again: the search falls back to the last good.
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
}

TEST_F(PlaybackControllerTest, ShuffleWithRepeatGoesOnIntoANewOrderEachPass) {
    constexpr int kSongs = 6;
    controller_.SetRepeat(true);
    Queue(kSongs, 0);
    ASSERT_TRUE(controller_.SetShuffle(true));
    std::vector<std::vector<int>> passes = {Pass(kSongs)};
    for (int i = 1; i < 4; ++i) {
        // On the last song of a pass there is a next one, by skip or by the song's end.
        EXPECT_EQ(controller_.HasNext(), 1) << "pass " << i;
        EXPECT_TRUE(reported_.Exists(Neighbour::Next)) << "pass " << i;
        if (i % 2) {
            ASSERT_EQ(controller_.NextSong(), 1) << "pass " << i;
            Settle();
        } else {
            EndSong();
        }
        passes.push_back(Pass(kSongs));
    }
    bool startsDiffer = false;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(HoldsEachOnce(passes[i]));
        if (i == 0) continue;
        EXPECT_NE(passes[i], passes[i - 1]);                 // a new order
        EXPECT_NE(passes[i].front(), passes[i - 1].back());  // no song twice in a row
        startsDiffer = startsDiffer || passes[i].front() != passes[1].front();
    }
    EXPECT_TRUE(startsDiffer) << "every pass starts with the same song";
}

TEST_F(PlaybackControllerTest, PreviousInShuffleModeRetracesTheOrder) {
    Queue(5, 0);
    ASSERT_TRUE(controller_.SetShuffle(true));
    EXPECT_EQ(controller_.HasPrevious(), 0);  // the order starts here
    const std::vector<int> songs = Pass(4);
    for (int i = 2; i >= 0; --i) {
        ASSERT_EQ(controller_.PreviousSong(), 1) << i;
        Settle();
        EXPECT_EQ(controller_.GetCurrentIndex(), songs[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(controller_.PreviousSong(), 0);
}

// Songs are missing after the current one and only earlier ones could play: there is
// a next song only with repeat.
TEST_F(PlaybackControllerTest, ANextSongBehindTheEndNeedsRepeat) {
    for (const bool shuffle : {false, true}) {
        for (const bool repeat : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shuffle " << shuffle << " repeat " << repeat);
            controller_.SetRepeat(false);
            controller_.SetShuffle(false);
            Queue(4, 0);
            std::vector<int> order = {0, 1, 2, 3};
            if (shuffle) {
                ASSERT_TRUE(controller_.SetShuffle(true));
                order = Pass(4);
            }
            controller_.PlayIndex(order[1], false);
            Settle();
            RemoveSong(order[2]);
            RemoveSong(order[3]);
            controller_.SetRepeat(repeat);
            EXPECT_EQ(controller_.HasNext(), repeat ? 1 : 0);
            EXPECT_EQ(reported_.Exists(Neighbour::Next), repeat);
            EXPECT_EQ(controller_.NextSong(), repeat ? 1 : 0);
            Settle();
            const int expected = repeat ? order[0] : order[1];
            EXPECT_EQ(controller_.GetCurrentIndex(), expected);
        }
    }
}

// Each end goes on without a pause into the song prepared for it, which is the song the
// end then chooses (across a shuffled pass and the queue's wrap too); at the end of the
// queue nothing is prepared, and a skip replaces what was.
TEST_F(PlaybackControllerTest, TheEndGoesOnIntoThePreparedSong) {
    struct Case {
        int songs;
        bool repeat;
        bool shuffle;
        int ends;
    };
    for (const Case c : {Case{4, false, false, 3}, Case{3, true, false, 5}, Case{5, true, true, 12},
                         Case{1, true, false, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << c.songs << " songs, repeat " << c.repeat << ", shuffle " << c.shuffle);
        controller_.SetRepeat(c.repeat);
        controller_.SetShuffle(false);
        controller_.Stop(false);  // the stop of the new queue then has nothing to say
        Settle();
        Queue(c.songs, 0);
        if (c.shuffle) {
            ASSERT_TRUE(controller_.SetShuffle(true));
        }
        for (int i = 0; i < c.ends; ++i) {
            SCOPED_TRACE(i);
            const int prepared = fake_->NextIndex();
            const int seamless = fake_->SeamlessChanges();
            ASSERT_NE(prepared, -1);
            EndSong();
            EXPECT_EQ(controller_.GetCurrentIndex(), prepared);
            EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
            EXPECT_EQ(fake_->SeamlessChanges(), seamless + (c.songs > 1 ? 1 : 0));
        }
        if (!c.repeat) {
            EXPECT_EQ(fake_->NextIndex(), -1);  // the last song: nothing follows
        }
    }
    controller_.Stop(false);
    Settle();
    Queue(4, 0);
    ASSERT_EQ(controller_.SkipNext(), 1);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    EXPECT_EQ(fake_->NextIndex(), 2);
}

TEST_F(PlaybackControllerTest, SavingTheQueueNeedsSettings) {
    Queue(3, 0, false);
    // Three songs are queued, so the 0 does not come from an empty queue.
    EXPECT_EQ(controller_.SaveNowPlaying(), 0);
}

// A new list chosen while the old queue still has reports or call-backs on their way
// (the stop that loading the new list made comes after the new song started; the call-backs
// the old queue's end asked for still wait for the main thread): the chosen song plays
// aloud. The moments, in the old two-song queue's life: its last song plays; that song
// ended and the first waits paused; the end was reported and the first song is yet to be
// started; the first song started silently and is yet to be paused; the end is still on
// its way from the control, and arrives before the new song is started; a skip back is
// yet to be carried out.
enum class OldQueue {
    Playing,
    EndedAndPaused,
    EndReported,
    StartedSilently,
    EndOnItsWay,
    SkipRequested
};

class NewQueueTest : public ControllerFixture, public ::testing::WithParamInterface<OldQueue> {};

TEST_P(NewQueueTest, TheChosenSongPlaysAloud) {
    Queue(2, 1);
    switch (GetParam()) {
        case OldQueue::Playing:
            break;
        case OldQueue::EndedAndPaused:
            EndSong();
            ASSERT_EQ(controller_.GetPlayState(), PlayState::Paused);
            break;
        case OldQueue::EndReported:
            fake_->EndOfMedia();
            fake_->Pump();  // the call-backs asked for wait
            ASSERT_TRUE(controller_.IsSwitching());
            break;
        case OldQueue::StartedSilently:
            fake_->EndOfMedia();
            fake_->Pump();
            window_.RunLater();  // entry 0 is started
            fake_->Pump();       // and plays: its pause waits
            ASSERT_FALSE(controller_.IsSwitching());
            ASSERT_EQ(fake_->PlayState(), ControlPlayState::Playing);
            break;
        case OldQueue::EndOnItsWay:
            fake_->EndOfMedia();
            fake_->Pump(1);  // the end is reported, not yet delivered
            break;
        case OldQueue::SkipRequested:
            ASSERT_EQ(controller_.SkipPrevious(), 1);
            break;
    }
    StringList list;
    for (int i = 2; i < 5; ++i) {
        MakeSong(i);
        list.Add(SongPath(i));
    }
    ASSERT_TRUE(controller_.SetQueue(&list, false));
    if (GetParam() == OldQueue::EndOnItsWay) fake_->Pump();
    ASSERT_TRUE(controller_.PlayIndex(1, true));
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    EXPECT_EQ(fake_->CurrentIndex(), 1);
    EXPECT_EQ(fake_->PlayState(), ControlPlayState::Playing);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
    EXPECT_FALSE(controller_.IsSwitching());
    EXPECT_EQ(controller_.Adapter()->OutputVolume(), 75);
}

std::string OldQueueName(const ::testing::TestParamInfo<OldQueue>& param) {
    static const char* const kNames[] = {"Playing",         "EndedAndPaused", "EndReported",
                                         "StartedSilently", "EndOnItsWay",    "SkipRequested"};
    return kNames[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(OldQueue, NewQueueTest,
                         ::testing::Values(OldQueue::Playing, OldQueue::EndedAndPaused,
                                           OldQueue::EndReported, OldQueue::StartedSilently,
                                           OldQueue::EndOnItsWay, OldQueue::SkipRequested),
                         OldQueueName);

}  // namespace
}  // namespace melodeck
