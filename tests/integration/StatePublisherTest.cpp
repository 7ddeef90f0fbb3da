// The published values follow the controller's reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IntegrationFixture.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::Contains;
using ::testing::ElementsAre;

// Changes the player through the controller, lets it settle, and reads back the registry values
// other programs see, along with the timers asked of the host. The position is written on the
// position timer's tick, which the tests call by hand, and also by a pause or a stop.
class StatePublisherTest : public IntegrationFixture {};

TEST_F(StatePublisherTest, PlayPauseStopAndExit) {
    // Seconds are cut, not rounded: 181.9 is published as 181.
    fake_->SetDurationFor(SongPath(1), 181.9);
    Queue(2, 1);
    EXPECT_EQ(Dword(u"status"), kStatusPlaying);
    EXPECT_EQ(String(u"title"), u"Title of songb.mp3");
    EXPECT_EQ(String(u"artist"), u"Artist");
    EXPECT_EQ(String(u"album"), u"");
    EXPECT_EQ(Dword(u"duration"), 181u);
    EXPECT_THAT(host_.Take(), Contains("timer 4100 300"));

    fake_->SetPosition(42.7);
    publisher_.OnPositionTimer();
    EXPECT_EQ(Dword(u"position"), 42u);
    // The exact list works because the Take above emptied the record, so only this tick's entry is
    // left.
    EXPECT_THAT(host_.Take(), ElementsAre("show 42"));

    // No tick follows, so the move from 42 to 50 shows that the pause writes the position itself.
    fake_->SetPosition(50.2);
    controller_.Pause();
    Settle();
    EXPECT_EQ(Dword(u"status"), kStatusPaused);
    EXPECT_EQ(Dword(u"position"), 50u);
    EXPECT_THAT(host_.Take(), Contains("kill 4100"));
    EXPECT_FALSE(publisher_.IsPositionTimerRunning());

    // Stopped: readers see "nothing queued" and the start, where the next play begins.
    controller_.Play();
    Settle();
    // Publishes 51 first, so that the 0 after the stop is a real change.
    fake_->SetPosition(51.0);
    publisher_.OnPositionTimer();
    host_.Take();
    controller_.Stop(false);
    Settle();
    EXPECT_EQ(Dword(u"status"), kStatusNothingQueued);
    EXPECT_EQ(Dword(u"position"), 0u);
    EXPECT_THAT(host_.Take(), Contains("kill 4100"));
    // A stop that keeps the position (a call, a new audio route) publishes it.
    controller_.Play();
    Settle();
    fake_->SetPosition(20.5);
    controller_.Stop(true);
    Settle();
    EXPECT_EQ(Dword(u"status"), kStatusNothingQueued);
    EXPECT_EQ(Dword(u"position"), 20u);

    values_.WriteExit();
    // Exit resets the position, which was 20 until now, but leaves the song's texts alone.
    EXPECT_EQ(Dword(u"status"), kStatusExited);
    EXPECT_EQ(Dword(u"position"), 0u);
    EXPECT_EQ(Dword(u"command"), 0u);
    EXPECT_EQ(String(u"title"), u"Title of songb.mp3");  // left as last written
}

TEST_F(StatePublisherTest, MediaWithoutLengthAndLongTitles) {
    struct LongTitles : SongInfoProvider {
        int GetSongInfo(std::u16string_view, SongInfo* info) override {
            info->Clear();
            info->title = std::u16string(300, u'x');
            return 1;
        }
    } longTitles;
    controller_.AttachSettings(&longTitles, nullptr);
    // A length of 0 is published as 1, so readers do not get a zero duration.
    fake_->SetDurationFor(SongPath(0), 0.0);
    Queue(1);
    EXPECT_EQ(Dword(u"duration"), 1u);
    // The title of 300 characters is cut to 259.
    EXPECT_EQ(String(u"title").size(), 259u);
}

TEST_F(StatePublisherTest, QueueClearedSaysWhetherTheLibraryHasSongs) {
    Queue(1);
    controller_.ClearQueue();
    Settle();
    EXPECT_EQ(Dword(u"status"), kStatusNothingQueued);
    // The library is asked at each clearing, so the same steps now end in a different status.
    host_.songs = false;
    Queue(1);
    controller_.ClearQueue();
    Settle();
    EXPECT_EQ(Dword(u"status"), kStatusNoSongs);
}

TEST_F(StatePublisherTest, PlayingStopsThePreparedPlayAllTimer) {
    // Started first, so that the queued song has a running timer to stop.
    publisher_.StartPlayAllPrepared();
    Queue(1);
    EXPECT_FALSE(publisher_.IsPlayAllPreparedRunning());
    EXPECT_THAT(host_.Take(), Contains("kill 4098"));
}

}  // namespace
}  // namespace melodeck
