// Phone calls: the call-count watcher across the registry, and the pause and resume
// around a call for each play state, with and without the hardware-decoded AAC rule.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>

#include "IntegrationFixture.h"
#include "integration/BluetoothRoute.h"
#include "integration/CallPause.h"
#include "integration/CallStateListener.h"
#include "integration/CallStateWatcher.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;
using ::testing::ElementsAre;

// Exercises both ends of call handling: how a registry value becomes start and end callbacks, and
// what those callbacks do to playback. CallRecorder collects the callbacks under a mutex, so the
// test can wait for a number of them while another thread delivers. The CallPause tests need no
// watcher and invoke the callbacks directly, with Settle before the play state is read. They empty
// the host's record before a step, so that the next Take holds only what that step caused.
class CallRecorder : public CallStateListener {
  public:
    void OnCallStarted() override { Add("start"); }
    void OnCallEnded() override { Add("end"); }
    // Returns a copy of the calls so far even when the time runs out, so the caller has to check
    // the contents. The predicate is tested before sleeping, so calls that came earlier count as
    // well.
    std::vector<std::string> WaitFor(size_t n, int ms = 5000) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return calls_.size() >= n; });
        return calls_;
    }

  private:
    void Add(const char* what) {
        std::lock_guard lock(mutex_);
        calls_.push_back(what);
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
};

TEST(CallStateWatcherTest, AValuePresentStartsACallItsRemovalEndsIt) {
    test::TempDir dir;
    Registry registry;
    ASSERT_TRUE(registry.Configure(dir.str(), nullptr));
    // Declared outside the block because the watcher keeps being handed this pointer's target
    // until it closes, and the check after the block still reads it.
    CallRecorder recorder;
    {
        CallStateWatcher watcher(&recorder, registry);
        ASSERT_TRUE(watcher.IsWatching());
        registry.SetDword(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue, 1);
        // Waiting for each callback before the next write keeps the test independent of whether
        // quick writes would be merged into one change.
        recorder.WaitFor(1);
        registry.SetDword(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue, 2);
        recorder.WaitFor(2);
        // A value of the wrong type is still a value: a start.
        registry.SetString(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue, u"x");
        recorder.WaitFor(3);
        registry.DeleteValue(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue);
        // Going from 1 to 2 is a start again, not an end: only removing the value gives "end".
        EXPECT_THAT(recorder.WaitFor(4), ElementsAre("start", "start", "start", "end"));
    }
    registry.SetDword(RegRoot::LocalMachine, kPhoneStateKey, kActiveCallCountValue, 1);
    EXPECT_EQ(recorder.WaitFor(5, 200).size(), 4u);  // closed with the watcher
}

class CallPauseTest : public IntegrationFixture {
  protected:
    static std::u16string AacPath() { return u"\\My Documents\\song.aac"; }
    // Leaves a single AAC file playing at index 0. A failed ASSERT returns from this helper only;
    // the calling test runs on.
    void QueueAac() {
        dir_.Write("My Documents/song.aac", "x");
        StringList list;
        list.Add(AacPath());
        ASSERT_TRUE(controller_.SetQueue(&list, true));
        ASSERT_TRUE(controller_.PlayIndex(0, true));
        Settle();
    }
};

TEST_F(CallPauseTest, PlayingMusicPausesAndResumesPausedAndStoppedStayAsTheyWere) {
    CallPause calls(controller_, host_, host_, /*hardwareDecoding=*/true);  // MP3: not affected
    const PlayState states[] = {PlayState::Playing, PlayState::Paused, PlayState::Stopped};
    for (PlayState before : states) {
        Queue(2);
        if (before == PlayState::Paused) controller_.Pause();
        if (before == PlayState::Stopped) controller_.Stop(false);
        Settle();
        host_.Take();
        calls.OnCallStarted();
        Settle();
        calls.OnCallStarted();  // a second call: the state before the first one counts
        EXPECT_TRUE(calls.InCall());
        EXPECT_EQ(controller_.GetPlayState(),
                  before == PlayState::Stopped ? PlayState::Stopped : PlayState::Paused);
        calls.OnCallEnded();
        Settle();
        EXPECT_FALSE(calls.InCall());
        EXPECT_EQ(controller_.GetPlayState(), before);
        EXPECT_THAT(host_.Take(), ::testing::IsSupersetOf({"incall on", "incall off"}));
    }
}

TEST_F(CallPauseTest, HardwareDecodedAacIsStoppedAndRestartedAtItsPosition) {
    struct Case {
        bool hardware;
        bool paused;
        std::vector<std::string> endCalls;  // after the in-call flag
        PlayState during;
    };
    const Case cases[] = {
        {true, true, {"seek 70", "action 4109 0", "incall off"}, PlayState::Stopped},
        {true, false, {"seek 70", "action 4109 0", "incall off"}, PlayState::Stopped},
        {false, true, {"incall off"}, PlayState::Paused},
    };
    for (const Case& c : cases) {
        CallPause calls(controller_, host_, host_, c.hardware);
        QueueAac();
        fake_->SetPosition(70.6);
        if (c.paused) controller_.Pause();
        Settle();
        host_.Take();
        calls.OnCallStarted();
        Settle();
        EXPECT_EQ(controller_.GetPlayState(), c.during);
        host_.Take();
        calls.OnCallEnded();
        EXPECT_EQ(host_.Take(), c.endCalls);
        // The silent start: silent now, the seek and the pause come when it plays; the
        // volume stays the user's.
        EXPECT_EQ(controller_.Adapter()->OutputVolume() == 0, c.hardware && c.paused);
        EXPECT_EQ(controller_.GetVolume(), 75);
        controller_.SetStartPosition(-1);
        controller_.ClearQueue();  // gives the held volume back
    }
}

TEST_F(CallPauseTest, BluetoothChangesDuringACallAreForgotten) {
    CallPause calls(controller_, host_, host_, false);
    BluetoothRoute route(controller_, host_);
    Queue(1);
    route.SetInitialState(0x1);
    calls.OnCallStarted();
    route.OnStateChanged(0x5, calls.InCall());
    calls.OnCallEnded();
    Settle();
    // After the call the change is compared with the state from before the call.
    host_.Take();
    route.OnStateChanged(0x5, calls.InCall());
    EXPECT_THAT(host_.Take(), ElementsAre("action 4123 0"));
}

}  // namespace
}  // namespace melodeck
