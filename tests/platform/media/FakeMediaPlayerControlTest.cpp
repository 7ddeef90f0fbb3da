// The scripted fake follows the real control's order of reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/FakeMediaPlayerControl.h"

namespace melodeck {
namespace {

// Turns each callback into a short string in one shared list, so a single comparison checks which
// events came and their order across open, play and error reports.
class Log : public MediaPlayerEvents {
  public:
    void OpenStateChange(ControlOpenState s) override {
        seen.push_back("o" + std::to_string(int(s)));
    }
    void PlayStateChange(ControlPlayState s) override {
        seen.push_back("p" + std::to_string(int(s)));
    }
    void Error() override { seen.push_back("error"); }
    std::vector<std::string> seen;
};

TEST(FakeMediaPlayerControlTest, ReportsOnlyWhenPumpedAndInTheRealOrder) {
    FakeMediaPlayerControl fake;
    Log log;
    fake.Advise(&log);
    fake.SetAutoStart(false);
    auto playlist = fake.CurrentPlaylist();
    playlist->Append(fake.NewMedia(u"\\a.mp3"));
    playlist->Append(fake.NewMedia(u"\\b.mp3"));
    fake.FailPath(u"\\b.mp3");
    fake.SetCurrentPlaylist(playlist);
    fake.SetCurrentItem(playlist->Item(0));
    fake.Play();
    // None of the calls above may report from inside themselves; delivery waits for Pump().
    EXPECT_TRUE(log.seen.empty());
    fake.Pump();
    // "Playlist open" is dropped: an item was selected before it was delivered.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"p1", "p9", "o13", "p3"}));
    log.seen.clear();
    fake.EndOfMedia();
    fake.Pump();
    EXPECT_EQ(log.seen, (std::vector<std::string>{"p8", "p1"}));
    log.seen.clear();
    fake.SetCurrentItem(playlist->Item(1));
    fake.Play();
    fake.Pump();
    // Item 1 was marked as failing before the playlist was handed over, yet the error appears only
    // in this round, between transitioning and stopped, with neither "o13" nor "p3".
    EXPECT_EQ(log.seen, (std::vector<std::string>{"p9", "error", "p1"}));
}

}  // namespace
}  // namespace melodeck
