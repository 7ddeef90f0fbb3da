// The browser panel and its view handler over a real library: levels, going up, the
// menu bar and title of each level, play from here, the now-playing mark, the browse
// position across a restart, the '5' key, taps, and the selected row's marquee.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "library/PlaylistTracker.h"
#include "librarymanager/ContentView.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserViewHandler.h"
#include "screens/RowMarquee.h"

namespace melodeck {
namespace {

using test::MainStandIn;

TEST(RowMarqueeTest, StartsAfterASecondAndMovesSixteenPixelsAStep) {
    RowMarquee marquee;
    marquee.Restart(3, u"long text     long text     ", 120);
    // The worker steps once a second from the selection on.
    const std::pair<uint32_t, int> steps[] = {{0, 0}, {1000, 0}, {2001, 16}, {3001, 32}};
    for (const auto& [now, offset] : steps) {
        marquee.Step(now);
        EXPECT_EQ(marquee.Offset(), offset) << now;
    }
    for (uint32_t t = 4001; t < 9001; t += 1000) marquee.Step(t);
    EXPECT_EQ(marquee.Offset(), (32 + 5 * 16) % 120);  // wraps at one copy's width
    marquee.Clear();
    EXPECT_FALSE(marquee.Step(10000));
    EXPECT_EQ(marquee.Row(), -1);
}

class BrowserScreenTest : public test::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Song("a1.mp3", "Alpha|First|Ann|Rock|");
        Song("a2.mp3", "Beta|First|Ann|Rock|");
        Song("a3.mp3", "Gamma|Second|Ann|Pop|");
        Song("b1.mp3", "Delta|Other|Bob|Pop|");
        Start();
        handler_ = std::make_unique<BrowserViewHandler>(*system_, files_, &main_, &panel_,
                                                        settings_.get(), strings_, manager_.get());
        main_.onCommand = [this](uint16_t id, uint16_t code) { handler_->OnCommand(id, code); };
        handler_->Enter(0);
    }
    void TearDown() override {
        main_.onCommand = nullptr;
        handler_.reset();
        ScreenFixture::TearDown();
    }
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> keys;
        if (panel_.Items()) {
            for (const KeyedEntry& e : panel_.Items()->Snapshot()) keys.push_back(e.key);
        }
        return keys;
    }
    void Open(int row) {
        panel_.Select(row);
        EXPECT_TRUE(handler_->OnKeyDown(VK_RETURN, 0).handled);
        Settle();
    }

    std::unique_ptr<BrowserViewHandler> handler_;
};

TEST_F(BrowserScreenTest, LevelsGoDownAndUpWithTheirMenuBarsAndTitles) {
    EXPECT_EQ(main_.title, u"Music");
    ASSERT_NE(main_.CurrentMenuBar(), nullptr);
    EXPECT_EQ(main_.CurrentMenuBar()->ResourceId(), 128u);
    EXPECT_FALSE(panel_.TapAndHold());

    Open(2);  // Artists
    EXPECT_EQ(main_.title, u"Artists");
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_TRUE(main_.CurrentMenuBar()->IsBackKeyOverridden());
    Open(1);  // Bob
    EXPECT_EQ(main_.title, u"Bob");
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"All songs", u"Other"}));
    Open(1);  // his album: a song list
    EXPECT_EQ(manager_->CurrentKind(), VIEW_SONG_LIST);
    EXPECT_EQ(main_.CurrentMenuBar()->ResourceId(), 123u);
    EXPECT_TRUE(panel_.TapAndHold());

    // Left goes up and comes back to the row it came from; Back does the same.
    EXPECT_TRUE(handler_->OnKeyDown(VK_LEFT, 0).handled);
    EXPECT_EQ(main_.title, u"Bob");
    EXPECT_TRUE(handler_->OnKeyDown(VK_ESCAPE, 0).handled);
    EXPECT_EQ(main_.title, u"Artists");
    EXPECT_EQ(panel_.GetSelection(), 1);
    main_.actions.clear();
    EXPECT_TRUE(handler_->OnKeyDown(VK_LEFT, 0).handled);
    EXPECT_EQ(main_.title, u"Music");
    EXPECT_EQ(panel_.GetSelection(), 2);
    system_->PumpMessages();
    EXPECT_EQ(main_.actions, std::vector<uintptr_t>{kActionRestoreBackKey});
    // At the root the key is the shell's.
    EXPECT_FALSE(handler_->OnKeyDown(VK_ESCAPE, 0).handled);
    EXPECT_FALSE(handler_->OnKeyDown(VK_LEFT, 0).handled);
}

TEST_F(BrowserScreenTest, ASongPlaysTheListFromItsRowAndIsMarked) {
    Open(0);  // All songs: Alpha, Beta, Delta, Gamma
    ASSERT_EQ(Rows(), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Delta", u"Gamma"}));
    Open(2);
    EXPECT_EQ(main_.playerShown, 1);
    EXPECT_EQ(Player().QueueCount(), 4);
    EXPECT_EQ(Player().GetCurrentIndex(), 2);
    std::u16string path;
    ASSERT_TRUE(Player().GetCurrentPath(&path));
    EXPECT_EQ(path, u"\\My Documents\\b1.mp3");

    // Back in the browser on the playing list: the song carries the mark.
    handler_->Enter(1);
    EXPECT_EQ(main_.title, u"All songs");
    EXPECT_EQ(panel_.NowPlayingPath(), path);
    EXPECT_EQ(panel_.NowPlayingIndex(), 2);
    EXPECT_EQ(panel_.GetSelection(), 2);
    // Elsewhere there is no mark.
    handler_->OnKeyDown(VK_LEFT, 0);
    Open(2);
    EXPECT_EQ(panel_.NowPlayingIndex(), -1);
}

TEST_F(BrowserScreenTest, TheFiveKeyOpensThePickerOnlyInASongList) {
    handler_->OnKeyDown('5', 0);
    EXPECT_TRUE(main_.switches.empty());
    Open(0);
    handler_->OnKeyDown('5', 0);
    ASSERT_EQ(main_.switches.size(), 1u);
    EXPECT_EQ(main_.switches[0], (MainStandIn::Switch{WORK_VIEW_PLAYLIST_PICKER, true, 0}));
}

TEST_F(BrowserScreenTest, ATapOnARowOpensIt) {
    const Point row{40, panel_.RowHeight() * 3 + panel_.RowHeight() / 2};  // Albums
    Stylus(panel_.Window(), row, WM_LBUTTONDOWN);
    Stylus(panel_.Window(), row, WM_LBUTTONUP);
    Settle();
    EXPECT_EQ(main_.title, u"Albums");
}

TEST_F(BrowserScreenTest, TheBrowsePathSurvivesARestart) {
    Open(2);  // Artists
    Open(1);  // Bob
    handler_->SaveBrowsePosition();
    panel_.Destroy();
    player_.Destroy();
    manager_->Player()->DetachListener(&main_);
    manager_.reset();  // hands the path to the settings
    settings_->SaveSettings();

    StringTable strings;
    SkinChoice skins(files_, std::make_unique<ScreenSkinHolder>(files_, 0x0409));
    skins.SetScreenSizeProvider([] { return ScreenSize{480, 640}; });
    Settings again(registry_, files_, strings, skins, sound_);
    ASSERT_NE(again.LoadSettings(module_.get()), 0);
    BrowsePathState path;
    again.GetBrowsePath(&path);
    EXPECT_EQ(path.depth, 2);
    EXPECT_EQ(path.index[0], 2);
    EXPECT_EQ(path.index[1], 1);

    LibraryManager::Options options;
    options.reader = &reader_;
    options.texts = &strings;
    auto media = [] { return std::make_unique<FakeMediaPlayerControl>(); };
    LibraryManager restarted(&main_, &again, files_, clock_, media, options);
    ASSERT_TRUE(restarted.IsReady());
    restarted.Restore();
    restarted.CurrentItems();  // as the browser's first reload does
    EXPECT_EQ(restarted.CurrentTitle(), u"Bob");
}

TEST_F(BrowserScreenTest, ALongSelectedTitleScrolls) {
    Song("z.mp3", std::string(80, 'W') + "|Long|Zed|Rock|");
    manager_->Database()->RequestDeviceScan();
    WaitIdle();
    manager_->MarkAllViewsStale();
    Open(0);
    const int last = static_cast<int>(Rows().size()) - 1;
    ASSERT_EQ(Rows()[static_cast<std::size_t>(last)].size(), 80u);
    panel_.Select(last);
    system_->UpdateAll();
    EXPECT_EQ(panel_.Marquee().Row(), last);
    EXPECT_TRUE(panel_.IsMarqueeRunning());
    panel_.SetActive(false);  // in the background it holds
    EXPECT_FALSE(panel_.IsMarqueeRunning());
    panel_.SetActive(true);
    EXPECT_TRUE(panel_.IsMarqueeRunning());
    panel_.Select(0);  // a short row: no marquee
    system_->UpdateAll();
    EXPECT_EQ(panel_.Marquee().Row(), -1);
}

// The playlists level: an own playlist may be edited, deleted and renamed; a device
// ".asx" playlist may not, and in its songs the left soft key is hidden.
TEST_F(BrowserScreenTest, OwnAndForeignPlaylistsOfferWhatFitsThem) {
    dir_.Write(
        "root/Playlists/Trip.asx",
        "<asx version=\"3.0\">\n<entry><Ref href=\"..\\My Documents\\a1.mp3\"/></entry>\n</asx>\n");
    ASSERT_NE(manager_->Playlists()->FindOrCreate(PLAYLIST_OWN, u"Mine"), nullptr);
    manager_->Playlists()->AddOrRefresh(PLAYLIST_DEVICE, u"\\Playlists\\Trip.asx");
    manager_->MarkAllViewsStale();
    Open(1);  // Playlists
    ASSERT_EQ(Rows(), (std::vector<std::u16string>{u"Mine", u"Trip"}));
    MenuBar* bar = main_.CurrentMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ResourceId(), 126u);
    struct Case {
        int row;
        bool own;
    };
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        panel_.Select(c.row);
        handler_->RefreshSoftKeys();
        EXPECT_EQ(bar->IsSoftKeyEnabled(0), c.own) << c.row;
        PopupMenu* menu = bar->SoftKeyMenu(1);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->IsGrayed(2011), !c.own) << c.row;
        EXPECT_EQ(menu->IsGrayed(2012), !c.own) << c.row;
    }
    Open(1);  // the songs of Trip
    EXPECT_EQ(manager_->CurrentKind(), VIEW_PLAYLIST_SONGS);
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u"Alpha"});
    EXPECT_FALSE(main_.CurrentMenuBar()->IsSoftKeyShown(0));
}

// What the panel shows, region by region: the selection bar under the selected row only,
// and a darker last row when the list goes on below the panel.
TEST_F(BrowserScreenTest, TheSelectedRowHasTheBarAndACutLastRowFades) {
    auto* skins = Skin();
    const Bitmap* bar = skins->GetImage(SKIN_IMG_BROWSER_SELECT_BAR, SKIN_STATE_UP);
    ASSERT_NE(bar, nullptr);
    const Colour barColour = bar->GetPixel(bar->Width() / 2, 4);
    const Rect panel = system_->GetWindowRect(panel_.Window());
    const int rowHeight = panel_.RowHeight();
    auto pixel = [&](int x, int y) {
        system_->UpdateAll();
        return system_->CaptureScreen().GetPixel(panel.left + x, panel.top + y);
    };
    panel_.Select(1);
    EXPECT_EQ(pixel(panel.Width() / 2, rowHeight + 4), barColour);
    EXPECT_NE(pixel(panel.Width() / 2, 4), barColour);

    // Twelve rows on a panel of 9.6 rows: the tenth is cut and dims towards the edge.
    for (int i = 0; i < 12; ++i)
        Song("n" + std::to_string(i) + ".mp3", "Song " + std::to_string(i) + "|X|Y|Z|");
    manager_->Database()->RequestDeviceScan();
    WaitIdle();
    manager_->MarkAllViewsStale();
    Open(0);
    ASSERT_GT(panel_.Items()->Count(), static_cast<std::size_t>(panel_.RowsPerPage()));
    const int cutTop = panel_.RowsPerPage() * rowHeight;
    ASSERT_LT(cutTop, panel.Height());
    auto brightness = [](Colour c) { return RedOf(c) + GreenOf(c) + BlueOf(c); };
    const int x = 4;  // left of the text, on the background
    EXPECT_LT(brightness(pixel(x, panel.Height() - 2)),
              brightness(pixel(x, cutTop - rowHeight / 2)));
}

}  // namespace
}  // namespace melodeck
