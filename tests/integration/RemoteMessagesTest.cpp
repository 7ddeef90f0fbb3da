// The seven registered messages, the fast-seek hold and play-everything-now.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IntegrationFixture.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::ElementsAre;

class RemoteMessagesTest : public IntegrationFixture {
  protected:
    void SetUp() override {
        IntegrationFixture::SetUp();
        // Stands in for the system's registration: the id is 0xC100 plus the length of the name,
        // so a name of 20 characters gets 0xC114. Id() below has to use the same formula.
        messages_.RegisterAll([](std::u16string_view name) {
            return 0xC100u + static_cast<uint32_t>(name.size());  // names differ in length
        });
    }
    uint32_t Id(RemoteMessage m) {
        return 0xC100u + static_cast<uint32_t>(kRemoteMessageNames[static_cast<int>(m)].size());
    }
};

TEST_F(RemoteMessagesTest, OnlyTheSevenIdsAreTaken) {
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(messages_.OnMessage(Id(static_cast<RemoteMessage>(i))));
    // One below the base, so no name can have been given this id.
    EXPECT_FALSE(messages_.OnMessage(0xC0FF));
    EXPECT_FALSE(messages_.OnMessage(0));
}

TEST_F(RemoteMessagesTest, TrackAndVolumeMessages) {
    Queue(3, 1);
    messages_.Handle(RemoteMessage::Forward);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    // Backward is tried one second into the song, where it goes to the song before.
    fake_->SetPosition(1.0);
    messages_.Handle(RemoteMessage::Backward);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    host_.Take();
    messages_.Handle(RemoteMessage::PlayPause);
    EXPECT_THAT(host_.Take(), ElementsAre("dismiss", "playpause"));

    struct Case {
        int start;
        RemoteMessage message;
        int expected;
    };
    // The step is 5, and a step that would leave 0 to 100 is not taken at all instead of being cut
    // short: 97 would become 102 and stays 97, 3 would become -2 and stays 3, while 95 and 5 just
    // reach the ends.
    const Case cases[] = {{50, RemoteMessage::VolumeUp, 55},
                          {97, RemoteMessage::VolumeUp, 97},
                          {95, RemoteMessage::VolumeUp, 100},
                          {5, RemoteMessage::VolumeDown, 0},
                          {3, RemoteMessage::VolumeDown, 3}};
    for (const Case& c : cases) {
        controller_.SetVolume(c.start);
        host_.Take();
        messages_.Handle(c.message);
        EXPECT_EQ(controller_.GetVolume(), c.expected) << "from " << c.start;
        // The player is refreshed even when the volume stayed where it was.
        EXPECT_THAT(host_.Take(), ElementsAre("dismiss", "refresh"));
    }
}

TEST_F(RemoteMessagesTest, FastSeekHoldEndsOneQuietPeriodAfterTheLastMessage) {
    Queue(2);
    host_.Take();
    // The first message starts the scan, sets timer 4100 to 100 ms and starts the hold timer 4103.
    // Later ones only mark the hold as renewed, even in the other direction, so the FastBackward
    // below starts no rewind.
    messages_.Handle(RemoteMessage::FastForward);
    EXPECT_THAT(host_.Take(), ElementsAre("fastforward", "timer 4100 100", "timer 4103 300"));
    messages_.Handle(RemoteMessage::FastForward);  // 200 ms later: renews only
    messages_.Handle(RemoteMessage::FastBackward);
    EXPECT_TRUE(host_.Take().empty());
    // The first tick uses up the renewal and only the second, with no message in between, ends the
    // scan and puts timer 4100 back to 300 ms. A hold thus lasts at least one full period after
    // the last message.
    messages_.OnFastSeekHoldTimer();  // renewed since the last tick
    EXPECT_TRUE(host_.Take().empty());
    EXPECT_TRUE(messages_.IsFastSeekHeld());
    messages_.OnFastSeekHoldTimer();  // quiet for a whole period
    EXPECT_THAT(host_.Take(), ElementsAre("endscan", "timer 4100 300", "kill 4103"));
    EXPECT_FALSE(messages_.IsFastSeekHeld());
    messages_.Handle(RemoteMessage::FastBackward);
    EXPECT_THAT(host_.Take(), ElementsAre("rewind", "timer 4100 100", "timer 4103 300"));
}

TEST_F(RemoteMessagesTest, PlayPauseWithNothingPlayableWaitsForTheLibrary) {
    host_.songs = false;
    messages_.Handle(RemoteMessage::PlayPause);
    // The second request finds the wait already running: it closes the dialogs but does not start
    // the timer again.
    messages_.Handle(RemoteMessage::PlayPause);
    EXPECT_THAT(host_.Take(), ElementsAre("dismiss", "timer 4102 500", "dismiss"));
    host_.busy = true;
    messages_.OnPlayAllNowTimer();
    EXPECT_TRUE(host_.Take().empty());
    // Songs arrive; once the controller plays, the timer ends.
    host_.songs = true;
    // The library is still busy, but having songs is enough to start. The timer is not ended in
    // this tick, only in a later one that finds the controller with something to play.
    messages_.OnPlayAllNowTimer();
    EXPECT_THAT(host_.Take(), ElementsAre("playall 1", "browser"));
    Queue(1);
    host_.Take();
    // They play (or played and were paused since): not started over.
    controller_.Pause();
    Settle();
    host_.Take();
    messages_.OnPlayAllNowTimer();
    EXPECT_THAT(host_.Take(), ElementsAre("kill 4102"));
    // An idle library without content gives up and reports it.
    controller_.ClearQueue();
    Settle();
    host_.songs = false;
    host_.busy = false;
    host_.content = false;
    // The earlier wait ended with its timer, so this request begins a new one. With no songs, no
    // content and nothing loading, its first tick gives up.
    messages_.Handle(RemoteMessage::PlayPause);
    host_.Take();
    messages_.OnPlayAllNowTimer();
    EXPECT_THAT(host_.Take(), ElementsAre("kill 4102", "action 4112 0"));
}

}  // namespace
}  // namespace melodeck
