// When the main window carries out the controller's song requests: the first of a burst
// at once, the rest together when the burst has been quiet for the coalescing window.
// Skips arrive as the registered "Forward" message, the way a media key sends them.
#include <algorithm>
#include <cstdio>
#include <string>

#include "ShellFixture.h"
#include "integration/AvrcpReader.h"

namespace melodeck::test {
namespace {

constexpr int kSongs = 25;
constexpr uint32_t kWindowMs = 100;

class SongRequests : public ShellFixture {
  protected:
    // kSongs songs titled "Song 00", "Song 01", ..., the first one playing.
    void StartPlaying() {
        for (int i = 0; i < kSongs; ++i) Song(Name(i) + ".mp3", Name(i) + "|Album|Artist|Rock|Cy");
        Start();
        PlayRow(*this, 0);
        ASSERT_EQ(Controller()->QueueCount(), kSongs);
        forward_ = system_->RegisterWindowMessage(u"Forward");
        fake_->ClearCalls();
    }
    static std::string Name(int i) {
        char name[16];
        std::snprintf(name, sizeof name, "Song %02d", i);
        return name;
    }
    // `times` skips; with `settleEach` the control's reports come in between (a burst
    // slower than the player), otherwise only after the last.
    void Forward(int times, bool settleEach) {
        for (int i = 0; i < times; ++i) {
            system_->PostMessage(window_->Window(), forward_, 0, 0);
            if (settleEach) Settle();
        }
        Settle();
    }
    // Songs the control was told to play.
    long Switches() {
        const auto calls = fake_->Calls();
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string& c) { return c.rfind("item ", 0) == 0; });
    }
    std::u16string Title() { return PublishedText(u"title"); }
    static std::u16string Title(int i) {
        const std::string name = Name(i);
        return std::u16string(name.begin(), name.end());
    }

    uint32_t forward_ = 0;
};

struct BurstCase {
    const char* name;
    bool paused;
    int skips;
    bool settleEach;
    int landsOn;
};

class SongRequestBursts : public SongRequests, public ::testing::WithParamInterface<BurstCase> {};

// The first skip switches at once; the others of a burst cost one more switch together,
// one window after the last of them, and the burst lands where every skip counted: 20
// songs further while playing. While paused the first skip starts its song silently,
// and skips are ignored until that song plays: a burst faster than the control lands
// one song further. A skip that comes after the song plays counts, and its switch waits
// for the window: with the control reporting between the skips, the burst lands two
// songs further. Once the window has passed, the next skip acts at once again.
TEST_P(SongRequestBursts, TheFirstSkipActsAtOnceAndTheRestTogether) {
    const BurstCase& c = GetParam();
    StartPlaying();
    if (c.paused) {
        Controller()->Pause();
        Settle();
        ASSERT_EQ(Controller()->GetPlayState(), PlayState::Paused);
        fake_->ClearCalls();
    }
    const PlayState state = Controller()->GetPlayState();
    Forward(c.skips, c.settleEach);
    EXPECT_EQ(Switches(), 1);
    EXPECT_EQ(Title(), Title(1));
    Advance(kWindowMs - 50);
    EXPECT_EQ(Switches(), 1);
    Advance(2 * kWindowMs);
    const long switches = Switches();
    EXPECT_LE(switches, 2);
    EXPECT_EQ(Controller()->GetCurrentIndex(), c.landsOn);
    EXPECT_EQ(Title(), Title(c.landsOn));
    EXPECT_EQ(Controller()->GetPlayState(), state);
    EXPECT_FALSE(window_->TimerRunning(TIMER_PENDING_REQUEST));

    Forward(1, false);
    EXPECT_EQ(Switches(), switches + 1);
    EXPECT_EQ(Controller()->GetCurrentIndex(), c.landsOn + 1);
    EXPECT_EQ(Title(), Title(c.landsOn + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SongRequestBursts,
    ::testing::Values(BurstCase{"OneWhilePlaying", false, 1, false, 1},
                      BurstCase{"OneWhilePaused", true, 1, false, 1},
                      BurstCase{"PlayingWithReportsBetween", false, 20, true, 20},
                      BurstCase{"PlayingWithReportsAfter", false, 20, false, 20},
                      BurstCase{"PausedWithReportsBetween", true, 20, true, 2},
                      BurstCase{"PausedWithReportsAfter", true, 20, false, 1}),
    [](const ::testing::TestParamInfo<BurstCase>& param) { return std::string(param.param.name); });

// A headset's button takes the same way as a media key.
TEST_F(SongRequests, AHeadsetButtonSwitchesAtOnce) {
    StartPlaying();
    system_->PostMessage(window_->Window(), kMsgHeadsetButton, kAvrcpForward, 0);
    Settle();
    EXPECT_EQ(Switches(), 1);
    EXPECT_EQ(Title(), Title(1));
}

// Skips closer together than the window keep it open.
TEST_F(SongRequests, TheWindowRunsFromTheLastSkip) {
    StartPlaying();
    Forward(1, true);
    Advance(kWindowMs / 2);
    Forward(1, true);  // within the window: waits
    EXPECT_EQ(Switches(), 1);
    Advance(kWindowMs / 2);
    Forward(1, true);  // the window, restarted by the second skip, still runs
    EXPECT_EQ(Switches(), 1);
    Advance(kWindowMs + 50);
    EXPECT_EQ(Switches(), 2);
    EXPECT_EQ(Controller()->GetCurrentIndex(), 3);
    Advance(kWindowMs);  // quiet: the window closes
    EXPECT_FALSE(window_->TimerRunning(TIMER_PENDING_REQUEST));
}

}  // namespace
}  // namespace melodeck::test
