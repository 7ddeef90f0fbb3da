// The adapter's filters and its seek repair, against the scripted fake control.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "playback/MediaPlayerAdapter.h"

namespace melodeck {
namespace {

using S = ControlPlayState;

class Reports : public PlayerEventSink {
  public:
    void OnPlaying() override { Add("playing"); }
    void OnPaused() override { Add("paused"); }
    void OnStopped() override { Add("stopped"); }
    void OnMediaEnded() override { Add("ended"); }
    void OnMediaOpen() override { Add("open"); }
    void OnPlayerError(int32_t) override { Add("error"); }
    void OnVolumeRequest(int32_t, int32_t v) override { Add("volume " + std::to_string(v)); }
    void OnDurationChange() override { Add("duration"); }
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(seen_, {});
    }

  private:
    void Add(std::string s) {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(s));
    }
    std::mutex mutex_;
    std::vector<std::string> seen_;
};

class AdapterTest : public ::testing::Test {
  protected:
    AdapterTest() {
        auto control = std::make_unique<FakeMediaPlayerControl>();
        fake_ = control.get();
        adapter_ = std::make_unique<MediaPlayerAdapter>(std::move(control), clock_);
        adapter_->Advise(&reports_);
    }
    void Load(int items) {
        std::vector<std::u16string> paths;
        for (int i = 0; i < items; ++i) paths.push_back(u"\\s" + std::u16string(1, u'0' + i));
        adapter_->LoadPlaylist(paths, false);
        fake_->Pump();
        reports_.Take();
        fake_->ClearCalls();
    }
    // Play states by number, 13 the open, kLength a length the engine learnt.
    static constexpr int kLength = -1;
    void Emit(std::initializer_list<int> events) {
        for (int e : events) {
            if (e == kLength) {
                fake_->LearnDuration(5.0);
            } else if (e == 13) {
                fake_->EmitOpenState(ControlOpenState::MediaOpen);
            } else {
                fake_->EmitPlayState(static_cast<S>(e));
            }
        }
        fake_->Pump();
    }
    // Waits (real time, briefly) until the worker blocks on the manual clock.
    void WaitForWorkerSleep() {
        for (int i = 0; i < 2000 && clock_.Waiters() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(clock_.Waiters(), 0);
    }

    void WaitForCalls(std::size_t n) {
        for (int i = 0; i < 2000 && fake_->Calls().size() < n; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ManualClock clock_;
    Reports reports_;
    FakeMediaPlayerControl* fake_ = nullptr;
    std::unique_ptr<MediaPlayerAdapter> adapter_;
};

TEST_F(AdapterTest, FiltersTheControlsEvents) {
    struct Case {
        const char* name;
        int items;
        std::vector<int> events;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {"playing before open is ignored", 2, {3, 1, 2}, {}},
        {"open, play, pause, stop", 2, {13, 3, 2, 1}, {"open", "playing", "paused", "stopped"}},
        {"pause and stop before the first play are not passed on", 2, {13, 2, 1}, {"open"}},
        {"an end while transitioning is dropped; playing clears it",
         2,
         {13, 3, 9, 8, 3, 8},
         {"open", "playing", "playing", "ended"}},
        {"one item keeps the media open after its end",
         1,
         {13, 3, 8, 3},
         {"open", "playing", "ended", "playing"}},
        {"several items close it", 2, {13, 3, 8, 3}, {"open", "playing", "ended"}},
        {"a length learnt is passed on once the media is open",
         2,
         {kLength, 13, kLength},
         {"open", "duration"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.items);
        fake_->EmitOpenState(ControlOpenState::PlaylistOpenNoMedia);
        fake_->Pump();
        reports_.Take();
        for (int e : c.events) Emit({e});
        EXPECT_EQ(reports_.Take(), c.reports);
    }
}

// The next song is opening when the pause comes: it opens paused, and the owner must
// hear so, or it takes the song for playing and every later pause finds nothing to do.
TEST_F(AdapterTest, APauseWhileTheNextItemOpensIsReported) {
    Load(2);
    adapter_->PlayItem(0);
    fake_->Pump();
    reports_.Take();
    adapter_->PlayItem(1);
    adapter_->Pause();
    fake_->Pump();
    EXPECT_EQ(fake_->PlayState(), S::Paused);
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"open", "paused"}));

    // A play asked after the pause overtakes it: nothing paused is reported then.
    adapter_->PlayItem(0);
    adapter_->Pause();
    adapter_->Play();
    fake_->Pump();
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"open", "playing"}));
}

TEST_F(AdapterTest, AnErrorStopsTheControlBeforeTheOwnerHears) {
    Load(1);
    fake_->SetPlayStateQuietly(S::Playing);
    fake_->EmitError();
    fake_->Pump();
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"error"}));
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"stop"}));
}

// The control drops a stale PlaylistOpenNoMedia before delivery, but an item can still be
// selected while the report is on its way to the handler: that new song must not be stopped.
TEST_F(AdapterTest, APlaylistOpenReportStopsOnlyWhileNothingIsSelected) {
    Load(2);
    fake_->SetPlayStateQuietly(S::Playing);
    fake_->EmitOpenState(ControlOpenState::PlaylistOpenNoMedia);
    fake_->Pump();
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"stop"}));

    Load(2);
    ASSERT_TRUE(adapter_->PlayItem(0));
    fake_->EmitOpenState(ControlOpenState::PlaylistOpenNoMedia);  // checked before the select
    fake_->Pump();
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"item 0", "play"}));
    EXPECT_NE(fake_->PlayState(), S::Stopped);
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"open", "playing"}));
}

TEST_F(AdapterTest, PlayItemReselectsOnlyWhenNeeded) {
    Load(3);
    EXPECT_TRUE(adapter_->PlayItem(1));
    fake_->Pump();
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"item 1", "play"}));
    adapter_->Pause();
    fake_->Pump();
    fake_->ClearCalls();
    EXPECT_TRUE(adapter_->PlayItem(1));  // already selected, paused: only play
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"play"}));
    EXPECT_FALSE(adapter_->PlayItem(7));
    EXPECT_EQ(adapter_->CurrentItemIndex(), 1);
}

TEST_F(AdapterTest, VolumeIsClampedAndHandedToTheOwner) {
    adapter_->SetOutputVolume(150);
    EXPECT_EQ(adapter_->OutputVolume(), 100);
    for (int i = 0; i < 2000; ++i) {
        auto seen = reports_.Take();
        if (!seen.empty()) {
            EXPECT_EQ(seen, (std::vector<std::string>{"volume 100"}));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "no volume request";
}

TEST_F(AdapterTest, AStalledSeekIsRepeatedThenRestartedWithoutReportingThePause) {
    Load(1);
    adapter_->PlayItem(0);
    fake_->Pump();
    reports_.Take();
    adapter_->Seek(42.0);  // the fake reports buffering, then playing; it never moves
    fake_->Pump();
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"playing"}));
    fake_->ClearCalls();
    WaitForWorkerSleep();
    clock_.Advance(100);
    WaitForCalls(1);
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"seek 42"}));
    WaitForWorkerSleep();  // now in the 1000 ms wait
    fake_->Pump();
    reports_.Take();
    fake_->ClearCalls();
    clock_.Advance(1000);
    WaitForCalls(2);
    EXPECT_EQ(fake_->Calls(), (std::vector<std::string>{"pause", "play"}));
    fake_->Pump();
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"playing"}));  // the pause is hidden
}

// A pause that comes while the worker waits to restart a stalled seek: the restart
// would play again and leave its hiding of a pause to swallow the next real one.
TEST_F(AdapterTest, APauseDuringTheRestartCheckStaysAndTheNextPauseIsReported) {
    Load(1);
    adapter_->PlayItem(0);
    fake_->Pump();
    adapter_->Seek(42.0);  // never moves, as above
    fake_->Pump();
    reports_.Take();
    fake_->ClearCalls();
    WaitForWorkerSleep();
    clock_.Advance(100);
    WaitForCalls(1);
    WaitForWorkerSleep();  // in the 1000 ms wait
    fake_->Pump();         // the repeated seek
    reports_.Take();
    adapter_->Pause();
    fake_->Pump();
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"paused"}));
    fake_->ClearCalls();
    clock_.Advance(1000);
    for (int i = 0; i < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fake_->Calls().empty());
    fake_->Pump();
    EXPECT_EQ(fake_->PlayState(), S::Paused);
    EXPECT_TRUE(reports_.Take().empty());

    adapter_->Play();
    fake_->Pump();
    adapter_->Pause();
    fake_->Pump();
    EXPECT_EQ(reports_.Take(), (std::vector<std::string>{"playing", "paused"}));
}

TEST_F(AdapterTest, AMovingSeekIsLeftAlone) {
    Load(1);
    adapter_->PlayItem(0);
    fake_->Pump();
    adapter_->Seek(42.0);
    fake_->Pump();
    fake_->SetPosition(42.1);
    fake_->ClearCalls();
    WaitForWorkerSleep();
    clock_.Advance(100);
    for (int i = 0; i < 200; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fake_->Calls().empty());
}

}  // namespace
}  // namespace melodeck
