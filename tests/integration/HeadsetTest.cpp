// Headset buttons through a real message queue, what each button does, and the
// Bluetooth route change with its resume.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <mqueue.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "platform/mqueue/PrivateQueueName.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::Contains;
using ::testing::ElementsAre;

// Follows headset input from raw queue messages to its effect on playback. The reader tests send
// bytes through a real queue, and Collector gathers the codes the reader's thread reports, under a
// mutex, so that the test can wait for them. The button and route tests skip the queue and call
// the handlers directly, then compare the controller's state and the host's recorded calls. That
// host only records delayed actions, so a test that needs the later steps of a resume calls them
// itself, in order.
class Collector : public EventListener {
  public:
    void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override {
        std::lock_guard lock(mutex_);
        ids_.push_back(code);
        changed_.notify_all();
    }
    // Gives back whatever has arrived, also after a timeout. Asking for one more than expected
    // with a short limit therefore checks that nothing further comes.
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

// Builds a message with kind in bytes 0 to 3 and id in bytes 4 to 7, lowest byte first: kind 5
// becomes 5, 0, 0, 0. The buffer has at least 8 bytes while these are written and gets its
// requested size afterwards, so a short message is a cut one and a long one is padded with zeros.
std::vector<uint8_t> Message(uint32_t kind, uint32_t id, size_t size = kAvrcpMessageSize) {
    std::vector<uint8_t> m(std::max<size_t>(size, 8), 0);
    for (int i = 0; i < 4; ++i) {
        m[i] = static_cast<uint8_t>(kind >> (8 * i));
        m[4 + i] = static_cast<uint8_t>(id >> (8 * i));
    }
    m.resize(size);
    return m;
}

// A queue at `name` that this user's reader must refuse: open to everyone, or made
// (mode 0600) by another user, in a child that becomes "nobody".
bool MakeForeignQueue(const std::string& name, bool otherUser) {
    const pid_t child = otherUser ? ::fork() : 0;
    if (child == 0) {
        if (otherUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
        const mqd_t q = ::mq_open(name.c_str(), O_CREAT | O_RDWR, 0600, nullptr);
        const bool made = q != static_cast<mqd_t>(-1) && (otherUser || ::fchmod(q, 0666) == 0);
        if (q != static_cast<mqd_t>(-1)) ::mq_close(q);
        if (otherUser) ::_exit(made ? 0 : 1);
        return made;
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

class AvrcpReaderTest : public ::testing::Test {
  protected:
    // A queue name outlives the process unless it is unlinked, so this cleans up even when a test
    // stops early.
    ~AvrcpReaderTest() override { MessageQueue::Unlink(name_); }
    // Process id and test name keep runs in parallel from reading each other's messages.
    std::string name_ = "/melodeck-test-avrcp-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SystemClock clock_;
};

TEST_F(AvrcpReaderTest, PassThroughCommandsReachTheListenerOthersAreIgnored) {
    Collector collector;
    AvrcpReader reader(clock_, name_);
    ASSERT_TRUE(reader.HasQueue());
    // The reader asks for 32 messages but has to accept the system's limit: with a cap of 10 it
    // gets 10.
    EXPECT_EQ(reader.QueueCapacity(), std::min<long>(32, MessageQueue::SystemMessageCap()));
    // The thread is already running, so the listener is attached before anything is sent; a button
    // read earlier would reach nobody.
    reader.Events().AttachListener(&collector);
    MessageQueue writer;
    std::string error;
    ASSERT_TRUE(writer.OpenForWriting(name_, &error)) << error;
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPlay), 1000));
    ASSERT_TRUE(writer.Send(Message(5, kAvrcpPause), 1000));                      // other kind
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPause, 8), 1000));   // too short
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPause, 40), 1000));  // too long
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpForward), 1000));
    // Forward was sent last, so its place directly after Play shows that the three messages
    // between them were dropped, not just late.
    EXPECT_THAT(collector.WaitFor(2), ElementsAre(kAvrcpPlay, kAvrcpForward));
    // A stop message ends the reader for good; later messages stay unread.
    ASSERT_TRUE(writer.Send(Message(kAvrcpStop, 0), 1000));
    EXPECT_EQ(reader.Wait(5000), WorkerThread::kExitDone);
    // The send still works because the reader object, though its thread has ended, keeps the queue
    // in place.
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
    // A wait of 0 only looks: the thread is still reading after the button.
    EXPECT_EQ(reader.Wait(0), WorkerThread::kStillActive);
}

// Two readers of this user share the queue (a second Melodeck with a layout of its
// own): the one that ends first leaves the name and the reading to the other.
TEST_F(AvrcpReaderTest, AReaderEndingLeavesASharedQueueToTheOthers) {
    test::TempDir dir;
    const std::string lease = dir.str() + "/q.lock";
    Collector staying;
    AvrcpReader first(clock_, name_, lease);
    first.Events().AttachListener(&staying);
    {
        Collector leaving;
        AvrcpReader second(clock_, name_, lease);
        second.Events().AttachListener(&leaving);
        ASSERT_TRUE(second.HasQueue());
    }
    MessageQueue writer;
    ASSERT_TRUE(writer.OpenForWriting(name_, nullptr)) << "the name went with the second";
    ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpForward), 1000));
    EXPECT_THAT(staying.WaitFor(1), ElementsAre(kAvrcpForward));
    EXPECT_EQ(first.Wait(0), WorkerThread::kStillActive);
}

// The default queue: a private name kept in the runtime folder. A name found taken
// (open to others, or made by another user: only root can make one for another user
// here) is refused, and a new private one is taken, which the writers find.
TEST_F(AvrcpReaderTest, APrivateNameFoundTakenIsReplacedByANewOne) {
    const struct Case {
        const char* what;
        bool otherUser;
    } cases[] = {{"open to others", false}, {"made by another user", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUser && ::geteuid() != 0) continue;
        test::TempDir runtime;
        ::setenv("XDG_RUNTIME_DIR", runtime.str().c_str(), 1);
        ::setenv("MELODECK_QUEUE_TAG", name_.substr(1).c_str(), 1);
        const std::string tokenFile = PrivateQueueFile(runtime.str(), kAvrcpQueueBase, ".name");
        std::string taken;
        ASSERT_TRUE(MakePrivateQueueName(tokenFile, kAvrcpQueueBase, false, &taken, nullptr));
        ASSERT_TRUE(MakeForeignQueue(taken, c.otherUser));
        {
            Collector collector;
            AvrcpReader reader(clock_);
            reader.Events().AttachListener(&collector);
            ASSERT_TRUE(reader.HasQueue());
            EXPECT_FALSE(reader.TakenByAnotherUser());
            EXPECT_NE(reader.QueueName(), taken);
            std::string found;
            ASSERT_TRUE(FindPrivateQueueName(runtime.str(), kAvrcpQueueBase, &found, nullptr));
            EXPECT_EQ(found, reader.QueueName());
            MessageQueue writer;
            ASSERT_TRUE(writer.OpenForWriting(found, nullptr));
            ASSERT_TRUE(writer.Send(Message(kAvrcpPassThrough, kAvrcpPlay), 1000));
            EXPECT_THAT(collector.WaitFor(1), ElementsAre(kAvrcpPlay));
        }
        MessageQueue::Unlink(taken);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("MELODECK_QUEUE_TAG");
    }
    // A name of its own that is taken cannot be replaced: the buttons are off, and the
    // reader says why.
    ASSERT_TRUE(MakeForeignQueue(name_, false));
    AvrcpReader refused(clock_, name_);
    EXPECT_FALSE(refused.HasQueue());
    EXPECT_TRUE(refused.TakenByAnotherUser());
}

// A queue that cannot be opened does not make construction fail. The reader just has no queue, and
// waiting for its thread returns instead of blocking.
TEST_F(AvrcpReaderTest, WithoutAQueueTheThreadEndsAtOnce) {
    AvrcpReader reader(clock_, "no-slash-is-not-a-queue-name");
    EXPECT_FALSE(reader.HasQueue());
    EXPECT_EQ(reader.Wait(5000), WorkerThread::kExitDone);
}

class HeadsetButtonsTest : public IntegrationFixture {
  protected:
    HeadsetButtons buttons_{controller_, host_, host_};
};

TEST_F(HeadsetButtonsTest, EachOperation) {
    Queue(3, 1);
    host_.Take();
    buttons_.OnOperation(kAvrcpPlay);
    buttons_.OnOperation(kAvrcpPause);
    // Even a button without a player action dismisses the dialogs, hence the fifth entry with no
    // "playpause" after it.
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
    // Early in the song, so that going back moves from index 2 to 1 and does not restart the
    // current song.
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
        // The state that the next change will be compared with.
        uint32_t accepted;
    };
    // Playback restarts only if bit 0x4 differs and bit 0x1 was set before: 0x1 to 0x5 differs in
    // 0x4, while 0x1 to 0x3 differs only in 0x2.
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
        // A restart shows as Stopped here because the host merely records the action that would
        // start the song again.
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
    EXPECT_EQ(controller_.Adapter()->OutputVolume(), 0);  // the silent start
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
