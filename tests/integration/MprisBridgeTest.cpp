// The player as the desktop's media-player service sees it: the state it publishes and
// what the desktop's requests do, on the fake control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "IntegrationFixture.h"
#include "integration/MprisBridge.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Kind = MprisCall::Kind;

// Drives an MprisBridge built over the fixture's controller, host and fake control, and checks
// what it publishes and what requests do. Requests given to Run take effect at once and the player
// is then settled, while submitted ones wait until RunSubmitted is called. Results are read from
// three places: the bridge's current state, the published states and seek signals gathered in the
// sink, and the calls recorded by the fake control and the host. Taking or clearing those records
// between steps is what lets a later check name an exact list.
class RecordingSink : public MprisStateSink {
  public:
    void Publish(const MprisState& state) override {
        last = state;
        ++published;
    }
    void EmitSeeked(int64_t positionUs) override { seeks.push_back(positionUs); }

    MprisState last;
    int published = 0;
    std::vector<int64_t> seeks;
};

// Fields other than the kind keep their defaults, so a SetShuffle call made here asks for shuffle
// off until a test sets it on.
MprisCall Call(Kind kind) {
    MprisCall call;
    call.kind = kind;
    return call;
}

class MprisBridgeTest : public IntegrationFixture {
  protected:
    // Three songs of 100 s, the second playing at 10 s.
    void PlaySecondOfThree() {
        // The length decides what counts as past the end: from 10 s, a seek of 95 s reaches 105 s
        // and leaves a song of 100 s.
        for (int i = 0; i < 3; ++i) fake_->SetDurationFor(SongPath(i), 100.0);
        Queue(3, 1);
        fake_->SetPosition(10.0);
        // Makes 10 s the position the bridge last knew, so later jumps are measured from there.
        // Clearing the calls afterwards keeps the setup's own out of Seeks.
        bridge_.Refresh();
        fake_->ClearCalls();
    }
    void Run(const MprisCall& call) {
        bridge_.Run(call);
        Settle();
    }
    std::vector<std::string> Seeks() {
        std::vector<std::string> seeks;
        for (const std::string& call : fake_->Calls()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (call.rfind("seek", 0) == 0) seeks.push_back(call);
        }
        return seeks;
    }

    RecordingSink sink_;
    // Declared after the sink it is given, so it is built after it and destroyed before it.
    MprisBridge bridge_{controller_, host_, commands_, messages_, values_, files_, clock_, sink_};
};

TEST_F(MprisBridgeTest, StateFollowsThePlayer) {
    MprisState state = bridge_.Current();
    EXPECT_EQ(state.metadata.trackId, kMprisNoTrack);
    EXPECT_EQ(state.playback, MprisPlayback::Stopped);
    EXPECT_TRUE(state.canPlay);  // the library has songs: Play plays them all
    EXPECT_FALSE(state.canPause || state.canSeek || state.canGoNext || state.canGoPrevious);
    // With nothing queued, canPlay depends on the library alone, and the answer is asked for again
    // on each call rather than remembered.
    host_.songs = false;
    EXPECT_FALSE(bridge_.Current().canPlay);

    PlaySecondOfThree();
    state = bridge_.Current();
    EXPECT_EQ(state.playback, MprisPlayback::Playing);
    EXPECT_EQ(state.metadata.trackId, "/org/mpris/MediaPlayer2/melodeck/track/1");
    EXPECT_EQ(state.metadata.title, "Title of songb.mp3");
    EXPECT_THAT(state.metadata.artists, ElementsAre("Artist"));
    EXPECT_THAT(state.metadata.genres, IsEmpty());
    // The path becomes a URL, so the space in the folder name has to be written as %20.
    EXPECT_EQ(state.metadata.url, "file://" + dir_.str() + "/My%20Documents/songb.mp3");
    EXPECT_EQ(state.metadata.artUrl, "");
    // Times are published in microseconds: 100 s is 100 x 1,000,000.
    EXPECT_EQ(state.metadata.lengthUs, 100'000'000);
    EXPECT_EQ(state.positionUs, 10'000'000);
    EXPECT_TRUE(state.canPlay && state.canPause && state.canSeek);
    EXPECT_TRUE(state.canGoNext && state.canGoPrevious);
    EXPECT_EQ(state.volume, controller_.GetVolume() / 100.0);

    controller_.Pause();
    controller_.SetMute(true);
    controller_.SetRepeat(true);
    controller_.SetShuffle(true);
    Settle();
    state = bridge_.Current();
    EXPECT_EQ(state.playback, MprisPlayback::Paused);
    EXPECT_EQ(state.volume, 0.0);  // muted
    EXPECT_EQ(state.loop, MprisLoop::Playlist);
    EXPECT_TRUE(state.shuffle);
    // The same song keeps its id; another song, and a cover beside it, give a new one.
    EXPECT_EQ(state.metadata.trackId, "/org/mpris/MediaPlayer2/melodeck/track/1");
    // Written before the song changes, so it is there when the state of the next song is built.
    dir_.Write("My Documents/Folder.jpg", "jpeg");
    controller_.NextSong();
    Settle();
    state = bridge_.Current();
    EXPECT_EQ(state.metadata.trackId, "/org/mpris/MediaPlayer2/melodeck/track/2");
    EXPECT_EQ(state.metadata.artUrl, "file://" + dir_.str() + "/My%20Documents/Folder.jpg");
}

// A cover the worker wrote out of the song wins over the folder's image, for that song
// only, now or once it plays.
TEST_F(MprisBridgeTest, PublishesTheCoverArtOfTheCurrentSong) {
    // The odd case is deliberate: the image must be found as cover.JPG here just as Folder.jpg is
    // in the test above.
    dir_.Write("My Documents/cover.JPG", "jpeg");
    PlaySecondOfThree();
    const std::string folderImage = "file://" + dir_.str() + "/My%20Documents/cover.JPG";
    EXPECT_EQ(bridge_.Current().metadata.artUrl, folderImage);
    // The difference from this count shows that SetCoverArt publishes by itself, once, without a
    // Refresh.
    const int before = sink_.published;
    bridge_.SetCoverArt(SongPath(1), "/cache/melodeck/covers/ab-3.jpg");
    EXPECT_EQ(sink_.published, before + 1);
    EXPECT_EQ(sink_.last.metadata.artUrl, "file:///cache/melodeck/covers/ab-3.jpg");
    EXPECT_EQ(sink_.last.metadata.trackId, "/org/mpris/MediaPlayer2/melodeck/track/1");

    // Nothing is published for a song that is not current, but the path is kept: after NextSong it
    // is used without being set again, and again wins over cover.JPG.
    bridge_.SetCoverArt(SongPath(2), "/cache/melodeck/covers/cd-3.png");
    EXPECT_EQ(sink_.published, before + 1);  // not the current song
    controller_.NextSong();
    Settle();
    EXPECT_EQ(bridge_.Current().metadata.artUrl, "file:///cache/melodeck/covers/cd-3.png");
}

// The provider reports the song as found but leaves each field empty, so the title falls back to
// the file name without its extension.
TEST_F(MprisBridgeTest, SongWithoutTitleShowsItsFileName) {
    struct NoTags : SongInfoProvider {
        int GetSongInfo(std::u16string_view, SongInfo* info) override {
            info->Clear();
            return 1;
        }
    } noTags;
    controller_.AttachSettings(&noTags, nullptr);
    Queue(1);
    EXPECT_EQ(bridge_.Current().metadata.title, "songa");
}

// The cases share one player and run in order. 0.333 becomes 33 and 7.5 is held to 100, while NaN
// changes nothing, so its expected 50 is what the 0.5 before it left. Moving the cases around
// would break that one, and the final check of 1.0 relies on infinity being last.
TEST_F(MprisBridgeTest, VolumeIsClampedToTheUnitRange) {
    PlaySecondOfThree();
    struct Case {
        double volume;
        int expected;
    };
    for (const Case& c : {Case{-3.0, 0}, Case{7.5, 100}, Case{0.333, 33}, Case{0.5, 50},
                          Case{NAN, 50}, Case{-INFINITY, 0}, Case{INFINITY, 100}}) {
        MprisCall call = Call(Kind::SetVolume);
        call.volume = c.volume;
        Run(call);
        EXPECT_EQ(controller_.GetVolume(), c.expected) << c.volume;
    }
    EXPECT_EQ(bridge_.Current().volume, 1.0);
}

TEST_F(MprisBridgeTest, SeeksStayInsideTheSongOrGoOn) {
    struct Case {
        const char* what;
        Kind kind;
        int64_t microseconds;
        bool staleTrack;
        const char* seek;  // the control's seek, "" none
        int index;         // the current song afterwards
    };
    // Each case starts at 10 s of 100 s. Seek is relative: 5 s gives 15, -20 s gives -10 and is
    // held at 0, and 95 s gives 105 and goes to the next song without a seek. INT64_MAX added to
    // 10,000,000 would not fit in an int64, yet must act like any other overshoot. SetPosition is
    // absolute, and is ignored when the track id is stale, the position negative, or even one
    // microsecond past the end.
    const Case cases[] = {
        {"forward", Kind::Seek, 5'000'000, false, "seek 15", 1},
        {"back before the start", Kind::Seek, -20'000'000, false, "seek 0", 1},
        {"past the end: next", Kind::Seek, 95'000'000, false, "", 2},
        {"as far as int64 goes", Kind::Seek, INT64_MAX, false, "", 2},
        {"as far back as int64 goes", Kind::Seek, INT64_MIN, false, "seek 0", 1},
        {"to a position", Kind::SetPosition, 30'000'000, false, "seek 30", 1},
        {"stale track id", Kind::SetPosition, 30'000'000, true, "", 1},
        {"negative position", Kind::SetPosition, -1, false, "", 1},
        {"past the end", Kind::SetPosition, 100'000'001, false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have moved on to the last song, so every round goes back to the
        // second one first.
        controller_.PlayIndex(1, false);
        Settle();
        PlaySecondOfThree();
        sink_.seeks.clear();
        MprisCall call = Call(c.kind);
        call.microseconds = c.microseconds;
        // The id is read afresh in every round because a change of song gives a new one.
        call.trackId = c.staleTrack ? "/org/mpris/MediaPlayer2/melodeck/track/0"
                                    : bridge_.Current().metadata.trackId;
        Run(call);
        if (*c.seek) {
            EXPECT_THAT(Seeks(), ElementsAre(c.seek));
            // Skips the five characters of "seek ", so "seek 15" gives a target of 15,000,000
            // microseconds.
            const int64_t target = std::atoll(c.seek + 5) * 1'000'000;
            EXPECT_THAT(sink_.seeks, ElementsAre(target));
            // The new position is published along with the signal, without the test calling
            // Refresh.
            EXPECT_EQ(sink_.last.positionUs, target);
        } else {
            EXPECT_THAT(Seeks(), IsEmpty());
            EXPECT_THAT(sink_.seeks, IsEmpty());
        }
        EXPECT_EQ(controller_.GetCurrentIndex(), c.index);
    }
}

TEST_F(MprisBridgeTest, RequestsTakeTheExternalCommandsPaths) {
    PlaySecondOfThree();
    host_.Take();
    Run(Call(Kind::Pause));
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    Run(Call(Kind::Play));
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
    Run(Call(Kind::Next));
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    Run(Call(Kind::Next));  // none after the last
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    Run(Call(Kind::Previous));
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    Run(Call(Kind::Stop));
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Stopped);
    MprisCall loop = Call(Kind::SetLoop);
    // The controller's repeat is only on or off, so Track and Playlist both turn it on. None
    // stands between them so that Playlist has to switch it on again.
    for (MprisLoop mode : {MprisLoop::Track, MprisLoop::None, MprisLoop::Playlist}) {
        loop.loop = mode;
        Run(loop);
        EXPECT_EQ(controller_.GetRepeat(), mode != MprisLoop::None);
    }
    MprisCall shuffle = Call(Kind::SetShuffle);
    shuffle.on = true;
    Run(shuffle);
    EXPECT_TRUE(controller_.GetShuffle());
    // Drops what the earlier requests recorded, so the list below holds only what Raise and Quit
    // cause.
    host_.Take();
    Run(Call(Kind::Raise));
    Run(Call(Kind::Quit));
    // Each remote command first closes the program's dialogs.
    EXPECT_THAT(host_.Take(), ElementsAre("raise", "dismiss", "close"));
}

TEST_F(MprisBridgeTest, PlayWithNothingQueuedPlaysEverything) {
    for (Kind kind : {Kind::Play, Kind::PlayPause}) {
        // New objects for each kind, so that nothing they remember from Play can affect the
        // PlayPause round.
        RemoteMessages messages{controller_, host_, publisher_};
        MprisBridge bridge{controller_, host_, commands_, messages, values_, files_, clock_, sink_};
        host_.Take();
        bridge.Run(Call(kind));
        EXPECT_THAT(host_.Take(), Contains("timer 4102 500"));
    }
}

TEST_F(MprisBridgeTest, SubmittedRequestsWaitForTheUiThreadInOrder) {
    PlaySecondOfThree();
    host_.Take();
    MprisCall on = Call(Kind::SetShuffle);
    on.on = true;
    MprisCall off = Call(Kind::SetShuffle);
    EXPECT_TRUE(bridge_.Submit(on));
    EXPECT_TRUE(bridge_.Submit(off));
    // One action for the batch.
    EXPECT_THAT(host_.Take(), ElementsAre("action 4127 0"));
    // Both calls run in one turn but lead to one publication. Shuffle ends off because the second
    // call ran after the first.
    const int published = sink_.published;
    bridge_.RunSubmitted();
    EXPECT_FALSE(controller_.GetShuffle());
    EXPECT_EQ(sink_.published, published + 1);
    // A flood beyond what may wait is refused, not queued; what waits is carried out a
    // slice a turn, each turn asking for the next.
    for (std::size_t i = 0; i < kMprisMaxWaiting - 1; ++i) ASSERT_TRUE(bridge_.Submit(on));
    // Takes the last free place. Being the only call that turns shuffle off, it also marks the end
    // of the queue for the loop below.
    EXPECT_TRUE(bridge_.Submit(off));
    EXPECT_FALSE(bridge_.Submit(on));
    host_.Take();
    std::size_t turns = 0;
    do {
        bridge_.RunSubmitted();
        ++turns;
        // Shuffle stays on until the turn that reaches the final call, so a turn that ran too many
        // calls, or ran them out of order, would show here.
        EXPECT_TRUE(controller_.GetShuffle() || turns == kMprisMaxWaiting / kMprisCallsPerTurn);
    } while (testing::Value(host_.Take(), Contains("action 4127 0")));
    EXPECT_EQ(turns, kMprisMaxWaiting / kMprisCallsPerTurn);
    EXPECT_FALSE(controller_.GetShuffle());  // the last one
    EXPECT_TRUE(bridge_.Submit(on));
}

TEST_F(MprisBridgeTest, UnexplainedPositionJumpsAreSignalled) {
    PlaySecondOfThree();  // published at 10 s
    sink_.seeks.clear();
    // The clock and the position move by the same 0.3 s, from 10 to 10.3, so the change is
    // explained by playing and gives no signal.
    clock_.Advance(300);
    fake_->SetPosition(10.3);
    bridge_.Refresh();
    EXPECT_THAT(sink_.seeks, IsEmpty());  // playing on
    clock_.Advance(300);
    // By the clock the song should be at about 10.6 s, so finding it at 0 is a jump.
    fake_->SetPosition(0.0);  // restarted
    bridge_.Refresh();
    EXPECT_THAT(sink_.seeks, ElementsAre(0));
    controller_.Pause();
    Settle();
    bridge_.Refresh();
    clock_.Advance(5000);
    bridge_.Refresh();  // paused: time passing moves nothing
    EXPECT_THAT(sink_.seeks, ElementsAre(0));
    fake_->SetPosition(42.0);
    bridge_.Refresh();
    EXPECT_THAT(sink_.seeks, ElementsAre(0, 42'000'000));
    // A new song starts at its beginning without a jump.
    controller_.NextSong();
    // The position falls from 42 s to 0, which within one song would be signalled. The change of
    // song explains it.
    Settle();
    fake_->SetPosition(0.0);
    bridge_.Refresh();
    EXPECT_THAT(sink_.seeks, ElementsAre(0, 42'000'000));
}

}  // namespace
}  // namespace melodeck
