// Headset buttons through a real message queue, what each button does, and the
// Bluetooth route change with its resume.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "IntegrationFixture.h"
#include "integration/AvrcpReader.h"
#include "integration/BluetoothRoute.h"
#include "integration/HeadsetButtons.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::Contains;
using ::testing::ElementsAre;

class Collector : public EventListener {
  public:
    void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override {
        std::lock_guard lock(mutex_);
        ids_.push_back(code);
        changed_.notify_all();
    }
    std::vector<uint32_t> WaitFor(size_t n, int ms = 5000) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return ids_.size() >= n; });
        return ids_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uint32_t> ids_;
};

std::vector<uint8_t> Message(uint32_t kind, uint32_t id, size_t size = kAvrcpMessageSize) {
    std::vector<uint8_t> m(std::max<size_t>(size, 8), 0);
    for (int i = 0; i < 4; ++i) {
        m[i] = static_cast<uint8_t>(kind >> (8 * i));
        m[4 + i] = static_cast<uint8_t>(id >> (8 * i));
    }
    m.resize(size);
    return m;
}

class AvrcpReaderTest : public ::testing::Test {
  protected:
    ~AvrcpReaderTest() override { MessageQueue::Unlink(name_); }
    std::string name_ = "/melodeck-test-avrcp-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SystemClock clock_;
};

TEST_F(AvrcpReaderTest, PassThroughCommandsReachTheListenerOthersAreIgnored) {
    Collector collector;
    AvrcpReader reader(clock_, name_);
    ASSERT_TRUE(reader.HasQueue());
    EXPECT_EQ(reader.QueueCapacity(), std::min<long>(32, MessageQueue::SystemMessageCap()));
    reader.Events().AttachListener(&collector);
    MessageQueue writer;
    std::string error;
    ASSERT_TRUE(writer.OpenForWriting(name_, &error)) << error;
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPlay), 1000));
    ASSERT_TRUE(writer.Send(Message(5, kAvrcpPause), 1000));                      // other kind
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPause, 8), 1000));   // too short
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPause, 40), 1000));  // too long
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpForward), 1000));
    EXPECT_THAT(collector.WaitFor(2), ElementsAre(kAvrcpPlay, kAvrcpForward));
    // A stop message ends the reader for good; later messages stay unread.
    ASSERT_TRUE(writer.Send(Message(kAvrcpStop, 0), 1000));
    EXPECT_EQ(reader.Wait(5000), WorkerThread::kExitDone);
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpBackward), 1000));
    EXPECT_EQ(collector.WaitFor(3, 200).size(), 2u);
}

TEST_F(AvrcpReaderTest, DestructionUnblocksTheReadAndANewReaderDropsWhatWasLeft) {
    {
        AvrcpReader blocked(clock_, name_);  // ends promptly although nothing was written
    }
    MessageQueue writer;
    EXPECT_FALSE(writer.OpenForWriting(name_, nullptr));  // the name went with its reader
    {
        // What a reader that crashed leaves behind: a queue with a button in it.
        MessageQueue crashed;
        ASSERT_TRUE(crashed.OpenForReading(name_, 10, 40, nullptr));
        ASSERT_TRUE(crashed.Send(Message(kAvrcpPassThrough, kAvrcpPlay), 1000));
    }
    Collector collector;
    AvrcpReader reader(clock_, name_);
    reader.Events().AttachListener(&collector);
    ASSERT_TRUE(writer.OpenForWriting(name_, nullptr));
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpBackward), 1000));
    EXPECT_THAT(collector.WaitFor(1), ElementsAre(kAvrcpBackward));
    EXPECT_EQ(reader.Wait(0), WorkerThread::kStillActive);
}

TEST_F(AvrcpReaderTest, WithoutAQueueTheThreadEndsAtOnce) {
    AvrcpReader reader(clock_, "no-slash-is-not-a-queue-name");
    EXPECT_FALSE(reader.HasQueue());
    EXPECT_EQ(reader.Wait(5000), WorkerThread::kExitDone);
}

class HeadsetButtonsTest : public IntegrationFixture {
  protected:
    HeadsetButtons buttons_{controller_, host_};
};

TEST_F(HeadsetButtonsTest, EachOperation) {
    Queue(3, 1);
    host_.Take();
    buttons_.OnOperation(kAvrcpPlay);
    buttons_.OnOperation(kAvrcpPause);
    buttons_.OnOperation(0x41);  // volume up: not a player action
    EXPECT_THAT(host_.Take(),
                ElementsAre("dismiss", "playpause", "dismiss", "playpause", "dismiss"));
    fake_->SetPosition(20.0);
    buttons_.OnOperation(kAvrcpStopButton);  // pauses, keeps the position
    Settle();
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(controller_.GetPosition(), 20.0);
    buttons_.OnOperation(kAvrcpForward);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 2);
    fake_->SetPosition(1.0);
    buttons_.OnOperation(kAvrcpBackward);
    Settle();
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
}

class BluetoothRouteTest : public IntegrationFixture {
  protected:
    BluetoothRoute route_{controller_, host_};
};

TEST_F(BluetoothRouteTest, OnlyAHeadsetChangeWithTheRadioOnRestartsPlayback) {
    struct Case {
        uint32_t before, after;
        bool inCall;
        bool restarts;
        uint32_t accepted;
    };
    const Case cases[] = {
        {0x0, 0x5, false, false, 0x5},  // radio was off: only accepted
        {0x1, 0x3, false, false, 0x3},  // bit 0x4 unchanged
        {0x1, 0x5, true, false, 0x1},   // during a call: not even remembered
        {0x1, 0x5, false, true, 0x5},   // a headset connected
        {0x5, 0x1, false, true, 0x1},   // and disconnected
    };
    for (const Case& c : cases) {
        Queue(2);
        route_.SetInitialState(c.before);
        host_.Take();
        route_.OnStateChanged(c.after, c.inCall);
        Settle();
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        EXPECT_EQ(route_.AcceptedState(), c.accepted);
        EXPECT_EQ(controller_.GetPlayState(), c.restarts ? PlayState::Stopped : PlayState::Playing);
        const auto calls = host_.Take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "action 4123 0"), c.restarts ? 1 : 0);
    }
}

TEST_F(BluetoothRouteTest, APausedSongResumesPausedAtItsPosition) {
    Queue(2);
    fake_->SetPosition(70.4);
    controller_.Pause();
    Settle();
    route_.SetInitialState(0x1);
    route_.OnStateChanged(0x5, false);  // a headset connected: stop keeping the position
    Settle();
    route_.OnResume();
    EXPECT_EQ(controller_.GetVolume(), 0);  // the silent start
    std::vector<std::string> calls = host_.Take();
    EXPECT_THAT(std::vector<std::string>(calls.end() - 2, calls.end()),
                ElementsAre("seek 70", "action 4121 2000"));
    // The delay is a timer of the window: its thread neither sleeps nor waits (on its
    // own thread here, so that a wait shows as a waiter on the clock instead of a hang).
    std::atomic<bool> returned = false;
    std::thread play([&] {
        route_.OnPlayAfter(2000);
        returned = true;
    });
    while (!returned && clock_.Waiters() == 0) std::this_thread::yield();
    const bool waited = !returned;
    clock_.Advance(2000);
    play.join();
    ASSERT_FALSE(waited) << "the resume delay blocked the window's thread";
    EXPECT_THAT(host_.Take(), ElementsAre("timer 4105 2000"));
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Stopped);  // still waiting
    route_.OnPlayAfterTimer();
    Settle();
    EXPECT_THAT(host_.Take(), Contains("kill 4105"));
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);  // the seek and pause follow
}

}  // namespace
}  // namespace melodeck
