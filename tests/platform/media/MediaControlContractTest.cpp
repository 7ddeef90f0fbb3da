// One contract for both media player controls: the scripted fake that the logic tests
// use must report what the GStreamer control reports, in the same order, for opening,
// playing, pausing, seeking, stopping, the end (plain, looped and gapless), failures and
// playlists. Each case runs on both; the real one plays short generated tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AudioFixtures.h"
#include "EventRecorder.h"
#include "TempDir.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// The fake: nothing moves until it is pumped; the end of an item is scripted.
class FakeDriver {
  public:
    explicit FakeDriver(test::TempDir&) {}
    MediaPlayerControl* Control() { return &fake_; }
    std::u16string Song(const std::string& name) { return u"\\My Documents\\" + text::U(name); }
    std::u16string BadSong(const std::string& name) {
        const std::u16string path = Song(name);
        fake_.FailPath(path);
        return path;
    }
    bool Await(test::EventRecorder& events, const std::string& event, int times) {
        fake_.Pump();
        return events.Count(event) >= times;
    }
    void PlayToTheEnd() { fake_.EndOfMedia(); }

  private:
    FakeMediaPlayerControl fake_;
};

// The engine on fakesink, over a device of generated tones.
class GstDriver {
  public:
    explicit GstDriver(test::TempDir& dir) : dir_(dir) {
        setenv("MELODECK_AUDIO_SINK", "fakesink", 1);
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir.str();
        layout.cardsDirs = {dir.str() + "/cards"};
        std::string error;
        EXPECT_TRUE(files_.Configure(layout, &error)) << error;
        control_ = GstMediaPlayerFactory(files_)();
    }
    MediaPlayerControl* Control() { return control_.get(); }
    std::u16string Song(const std::string& name) {
        EXPECT_TRUE(
            test::WriteTone(dir_.str() + "/My Documents/" + name, test::AudioFormat::Mp3, 0.5));
        return u"\\My Documents\\" + text::U(name);
    }
    std::u16string BadSong(const std::string& name) {
        dir_.Write("My Documents/" + name, std::string(20000, '\x5a'));
        return u"\\My Documents\\" + text::U(name);
    }
    bool Await(test::EventRecorder& events, const std::string& event, int times) {
        return events.WaitFor(event, times);
    }
    void PlayToTheEnd() {}  // the tone ends by itself

  private:
    test::TempDir& dir_;
    DeviceFileSystem files_;
    std::unique_ptr<MediaPlayerControl> control_;
};

template <typename Driver>
class MediaControlContract : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(control_);
        control_->SetAutoStart(false);
        cookie_ = control_->Advise(&events_);
    }
    void TearDown() override {
        if (control_) control_->Unadvise(cookie_);
    }
    // The playlist of these songs, item `select` selected (-1: none).
    std::shared_ptr<MediaPlaylist> Load(const std::vector<std::u16string>& paths, int select = 0) {
        auto playlist = control_->CurrentPlaylist();
        playlist->Clear();
        for (const auto& path : paths) playlist->Append(control_->NewMedia(path));
        EXPECT_TRUE(control_->SetCurrentPlaylist(playlist));
        if (select >= 0) {
            EXPECT_TRUE(control_->SetCurrentItem(playlist->Item(select)));
        }
        return playlist;
    }
    bool Await(const std::string& event, int times = 1) {
        return driver_.Await(events_, event, times);
    }
    // The events since the last call, without the lengths learnt on the way.
    std::vector<std::string> Take() {
        std::vector<std::string> seen;
        for (auto& e : events_.Events()) {
            if (e != "duration") seen.push_back(e);
        }
        events_.Clear();
        return seen;
    }
    // The same after Load selected an item: "Playlist open" went out only when the
    // control's event thread was quicker than the selection (a later command).
    std::vector<std::string> TakeAfterLoad() {
        std::vector<std::string> seen = Take();
        seen.erase(std::remove(seen.begin(), seen.end(), "o6"), seen.end());
        return seen;
    }
    // Plays item 0 with item 1 set to follow it (before it opens: the engine may want
    // it that early) and waits for its end.
    void PlayFirstToItsEnd(const std::shared_ptr<MediaPlaylist>& playlist) {
        ASSERT_TRUE(control_->SetNextItem(playlist->Item(1)));
        control_->SetCurrentItem(playlist->Item(0));
        control_->Play();
        ASSERT_TRUE(Await("p3"));
        Take();
        driver_.PlayToTheEnd();
        ASSERT_TRUE(Await("p1"));
    }
    using Events = std::vector<std::string>;

    test::TempDir dir_;
    Driver driver_{dir_};
    MediaPlayerControl* control_ = driver_.Control();
    test::EventRecorder events_;
    uint32_t cookie_ = 0;
};

using Drivers = ::testing::Types<FakeDriver, GstDriver>;
class DriverNames {
  public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, FakeDriver> ? "Fake" : "Gst";
    }
};
TYPED_TEST_SUITE(MediaControlContract, Drivers, DriverNames);

TYPED_TEST(MediaControlContract, OpenPlayPauseSeekStop) {
    this->Load({this->driver_.Song("a.mp3")});
    ASSERT_TRUE(this->control_->Play());
    ASSERT_TRUE(this->Await("p3"));
    EXPECT_EQ(this->TakeAfterLoad(), (typename TestFixture::Events{"p1", "p9", "o13", "p3"}));
    ASSERT_TRUE(this->control_->Pause());
    ASSERT_TRUE(this->Await("p2"));
    ASSERT_TRUE(this->control_->Play());
    ASSERT_TRUE(this->Await("p3"));
    ASSERT_TRUE(this->control_->SetCurrentPosition(0.2));
    ASSERT_TRUE(this->Await("p3", 2));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p2", "p3", "p6", "p3"}));
    ASSERT_TRUE(this->control_->Stop());
    ASSERT_TRUE(this->Await("p1"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p1"}));
    EXPECT_EQ(this->control_->PlayState(), ControlPlayState::Stopped);
}

// The end without a next item is plain; with one it goes on into it, which selecting it
// takes over; a next item that is the current one plays it again.
TYPED_TEST(MediaControlContract, TheEndIsPlainLoopedOrGoesOnIntoTheNextItem) {
    auto playlist = this->Load({this->driver_.Song("a.mp3"), this->driver_.Song("b.mp3")});
    this->control_->Play();
    ASSERT_TRUE(this->Await("p3"));
    this->Take();
    this->driver_.PlayToTheEnd();
    ASSERT_TRUE(this->Await("p1"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p8", "p1"}));

    this->PlayFirstToItsEnd(playlist);
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p8", "p1"}));
    EXPECT_EQ(this->control_->CurrentMedia(), playlist->Item(0));
    ASSERT_TRUE(this->control_->SetCurrentItem(playlist->Item(1)));
    ASSERT_TRUE(this->Await("p3"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p9", "o13", "p3"}));
    EXPECT_EQ(this->control_->CurrentMedia(), playlist->Item(1));

    ASSERT_TRUE(this->control_->SetNextItem(playlist->Item(1)));  // the item itself
    this->control_->SetCurrentItem(playlist->Item(1));
    ASSERT_TRUE(this->Await("p3"));
    this->Take();
    this->driver_.PlayToTheEnd();
    ASSERT_TRUE(this->Await("p3"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p8", "p9", "p3"}));
    this->control_->Stop();
    ASSERT_TRUE(this->Await("p1"));
}

// Anything but selecting the item that goes on ends it, as if the end had been plain.
TYPED_TEST(MediaControlContract, AnotherCommandEndsTheItemThatWentOn) {
    auto playlist = this->Load({this->driver_.Song("a.mp3"), this->driver_.Song("b.mp3")}, -1);
    this->PlayFirstToItsEnd(playlist);
    this->Take();
    ASSERT_TRUE(this->control_->Play());  // the ended item again, reopened
    ASSERT_TRUE(this->Await("p3"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p9", "o13", "p3"}));
    EXPECT_EQ(this->control_->CurrentMedia(), playlist->Item(0));
    this->control_->Stop();
    ASSERT_TRUE(this->Await("p1"));
}

TYPED_TEST(MediaControlContract, AFailedItemReportsOnceAndStaysStopped) {
    this->Load({this->driver_.BadSong("bad.mp3"), this->driver_.Song("a.mp3")});
    ASSERT_TRUE(this->Await("p1", 2));
    EXPECT_EQ(this->TakeAfterLoad(),
              (typename TestFixture::Events{"p1", "p9", "error", "media-error", "p1"}));
    EXPECT_FALSE(this->control_->Play());
    EXPECT_FALSE(this->control_->Pause());
    EXPECT_EQ(this->control_->PlayState(), ControlPlayState::Stopped);
}

// A next item that cannot be played makes the end plain; it fails when selected.
TYPED_TEST(MediaControlContract, ABadNextItemMakesTheEndPlain) {
    auto playlist = this->Load({this->driver_.Song("a.mp3"), this->driver_.BadSong("bad.mp3")}, -1);
    this->PlayFirstToItsEnd(playlist);
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p8", "p1"}));
    this->control_->SetCurrentItem(playlist->Item(1));
    this->control_->Play();
    ASSERT_TRUE(this->Await("p1"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p9", "error", "media-error", "p1"}));
}

TYPED_TEST(MediaControlContract, PlaylistsHoldTheirItemsAndAutoStartPlaysTheFirst) {
    auto other = std::make_shared<MediaPlaylist>();
    MediaItemPtr stranger = this->control_->NewMedia(u"\\My Documents\\x.mp3");
    other->Append(stranger);
    auto playlist = this->Load({this->driver_.Song("a.mp3"), this->driver_.Song("b.mp3")}, -1);
    EXPECT_EQ(this->control_->CurrentPlaylist()->Count(), 2);
    EXPECT_EQ(this->control_->CurrentMedia(), nullptr);
    EXPECT_FALSE(this->control_->SetCurrentItem(stranger));
    EXPECT_FALSE(this->control_->SetNextItem(stranger));
    ASSERT_TRUE(this->Await("o6"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p1", "o6"}));
    this->control_->SetAutoStart(true);
    ASSERT_TRUE(this->control_->SetCurrentPlaylist(playlist));
    ASSERT_TRUE(this->Await("p3"));
    EXPECT_EQ(this->Take(), (typename TestFixture::Events{"p9", "o13", "p3"}));
    EXPECT_EQ(this->control_->CurrentMedia(), playlist->Item(0));
    this->control_->Stop();
    ASSERT_TRUE(this->Await("p1"));
}

}  // namespace
}  // namespace melodeck
