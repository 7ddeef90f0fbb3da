// What the user set survives a restart and a silent resume, and the published values
// say what is there: the restored song where it was, the volume after a silent change,
// a length the engine learns late, a seek while paused, nothing queued, no songs.
#include "ShellFixture.h"
#include "integration/RemoteControlHost.h"
#include "screens/PlayerScreen.h"

namespace melodeck::test {
namespace {

using Shell = ShellFixture;

void WriteText(Registry& registry, const char16_t* name, const std::u16string& value) {
    RegistryKey key(registry, RegRoot::LocalMachine, kInformationKey);
    key.Create();
    key.WriteString(name, value);
}

// A list two levels down is not loaded at a start on the player screen; its queue must
// not be taken for an empty level.
TEST_F(Shell, ARestartOnThePlayerAfterAnAlbumBringsTheSongBackPausedWhereItWas) {
    ThreeSongs();
    Start();
    // Albums, "First", its second song.
    for (int i = 0; i < 3; ++i) Key(VK_DOWN);
    Key(VK_RETURN);
    Key(VK_RETURN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    ASSERT_EQ(Library()->CurrentDepth(), 2);
    const std::u16string title = PublishedText(u"title");
    fake_->SetPosition(12.6);
    Close();
    window_.reset();
    fake_ = nullptr;
    Start();
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    EXPECT_EQ(Controller()->QueueCount(), 2);
    EXPECT_EQ(Controller()->GetCurrentIndex(), 1);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
    EXPECT_EQ(static_cast<int>(Controller()->GetPosition()), 12);
    EXPECT_EQ(window_->Player()->SliderValue(), 12);
    EXPECT_EQ(Published(u"status"), kStatusPaused);
    EXPECT_EQ(Published(u"position"), 12u);
    EXPECT_EQ(PublishedText(u"title"), title);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Shell, NothingQueuedPublishesNoSongAndStatus3OnlyWithoutSongs) {
    struct Case {
        const char* name;
        bool songs;
        uint32_t status;
    };
    for (const Case& c : {Case{"an empty library", false, kStatusNoSongs},
                          Case{"songs, none queued", true, kStatusNothingQueued}}) {
        SCOPED_TRACE(c.name);
        if (c.songs) ThreeSongs();
        // What an earlier run left published.
        WriteText(registry_, u"title", u"Old title");
        WriteText(registry_, u"artist", u"Old artist");
        WriteText(registry_, u"album", u"Old album");
        Start();
        EXPECT_EQ(Published(u"status"), c.status);
        EXPECT_EQ(PublishedText(u"title"), u"");
        EXPECT_EQ(PublishedText(u"artist"), u"");
        EXPECT_EQ(PublishedText(u"album"), u"");
        Close();
        window_.reset();
        fake_ = nullptr;
    }
}

// Paused at 80 when a call starts, a hardware-decoded AAC song is stopped; after the call
// it is started silently, sought and paused again. (The headset's resume takes the same
// silent start.)
TEST_F(Shell, ASilentResumeAfterACallGivesBackTheVolumeTheUserSet) {
    WriteDword(RegRoot::LocalMachine, u"SOFTWARE\\Velmor\\DirectShow", u"IsGPUFiltersEnable", 1);
    Song("a.aac", "Alpha|First|Ann|Rock|Cy");
    Start();
    PlayRow(*this, 0);
    Controller()->SetVolume(80);
    Key(VK_RETURN);
    ASSERT_EQ(Controller()->GetPlayState(), PlayState::Paused);
    fake_->SetPosition(70.4);
    for (uintptr_t started : {1, 0}) {
        system_->PostMessage(window_->Window(), kMsgCallState, started, 0);
        Advance(400);  // the resume's seek waits 300 ms
    }
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
    EXPECT_EQ(static_cast<int>(Controller()->GetPosition()), 70);
    EXPECT_EQ(Controller()->GetVolume(), 80);
    EXPECT_EQ(Controller()->Adapter()->OutputVolume(), 80);
    EXPECT_EQ(Published(u"volumn"), 80u);
    EXPECT_EQ(window_->Player()->VolumeText(), u"80%");
    Key(VK_RETURN);
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Playing);
    EXPECT_EQ(Published(u"volumn"), 80u);
    Close();
    window_.reset();
    EXPECT_EQ(Config(u"music_player_volumn"), 80u);
}

// Some files (ADTS AAC) have no length when they open; the engine learns it later.
TEST_F(Shell, ALengthLearntAfterTheOpenIsPublishedAndSetsTheSlider) {
    ThreeSongs();
    Start();
    PlayRow(*this, 0);
    EXPECT_EQ(Published(u"duration"), 1u);  // no length yet
    EXPECT_EQ(window_->Player()->SliderRange(), 1);
    fake_->LearnDuration(215.6);
    Settle();
    EXPECT_EQ(Published(u"duration"), 215u);
    EXPECT_EQ(window_->Player()->SliderRange(), 215);
}

TEST_F(Shell, ASliderSeekWhilePausedPublishesThePosition) {
    ThreeSongs();
    Start();
    fake_->SetDurationFor(u"\\My Documents\\a.mp3", 200.0);
    PlayRow(*this, 0);
    Key(VK_RETURN);
    ASSERT_EQ(Controller()->GetPlayState(), PlayState::Paused);
    PlayerScreen& player = *window_->Player();
    const Rect screen = system_->GetWindowRect(player.Window());
    const Rect slider = player.SliderRect();
    const Point at{screen.left + slider.left + slider.Width() / 2,
                   screen.top + (slider.top + slider.bottom) / 2};
    system_->InjectStylus(at, WM_LBUTTONDOWN);
    system_->InjectStylus(at, WM_LBUTTONUP);
    Advance(100);  // the screen's seek queue runs every 50 ms
    const int seconds = static_cast<int>(Controller()->GetPosition());
    ASSERT_NEAR(seconds, 100, 2);
    EXPECT_EQ(player.SliderValue(), seconds);
    EXPECT_EQ(Published(u"position"), static_cast<uint32_t>(seconds));
    EXPECT_EQ(Controller()->GetPlayState(), PlayState::Paused);
}

}  // namespace
}  // namespace melodeck::test
