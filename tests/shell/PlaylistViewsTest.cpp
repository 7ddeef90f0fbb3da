// The playlist picker over a real library and playlist manager: the rows it offers with
// and without a remembered playlist, and what each mode adds where.
#include <cstdlib>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "shell/EditViews.h"

namespace melodeck::test {
namespace {

class PlaylistViews : public ShellFixture {
  public:
    PlaylistManager& Playlists() {
        LibraryManager* library = Library();
        PlaylistManager* playlists = library ? library->Playlists() : nullptr;
        if (!playlists) std::abort();
        return *playlists;
    }
    PlaylistPickerView& Picker() {
        return *static_cast<PlaylistPickerView*>(window_->View(WORK_VIEW_PLAYLIST_PICKER));
    }
    std::vector<std::u16string> PickerRows() {
        std::vector<std::u16string> keys;
        for (const KeyedEntry& e : Picker().Rows().Snapshot()) keys.push_back(e.key);
        return keys;
    }
    std::vector<std::u16string> Titles(const char16_t* playlist) {
        std::vector<std::u16string> titles;
        PlaylistFile* file = Playlists().FindOrCreate(PLAYLIST_OWN, playlist);
        if (!file || !file->EnsureLoaded()) return titles;
        for (const std::u16string& path : file->Paths()) {
            titles.push_back(path.substr(path.rfind(u'\\') + 1));
        }
        return titles;
    }
    // Opens "All songs", selects `row` and opens the picker with '5'.
    void PickSong(int row) {
        Key(VK_RETURN);
        for (int i = 0; i < row; ++i) Key(VK_DOWN);
        Key('5');
    }
    // Chooses the picker's row `row`; on row 0 the name dialog takes `keys` first.
    void Choose(int row, const std::vector<uint32_t>& keys = {VK_F1}) {
        BrowserPanel* panel = window_->Browser();
        panel->Select(row);
        system_->InjectKey(VK_RETURN, true);
        if (row == 0) {
            for (uint32_t key : keys) system_->InjectKey(key, true);
        }
        Settle();
        system_->InjectKey(VK_RETURN, false);
        Settle();
    }
};

TEST_F(PlaylistViews, PickerOffersNewRowRememberedPlaylistAndOwnPlaylists) {
    ThreeSongs();
    Start();
    PickSong(1);
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYLIST_PICKER);
    EXPECT_EQ(PickerRows().size(), 1u);  // only the new-playlist row
    EXPECT_EQ(window_->Browser()->GetSelection(), 0);

    // The new row through the name dialog (its proposed name taken as it is).
    Choose(0);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(Titles(u"playlist1"), std::vector<std::u16string>{u"b.mp3"});
    EXPECT_EQ(Picker().Remembered(), u"playlist1");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].style, MB_ICONINFORMATION);

    ASSERT_NE(Playlists().FindOrCreate(PLAYLIST_OWN, u"aaa"), nullptr);
    ASSERT_NE(Playlists().FindOrCreate(PLAYLIST_OWN, u"zzz"), nullptr);
    // The remembered playlist comes right after the new row and is selected.
    Key(VK_UP);
    Key('5');
    std::vector<std::u16string> rows = PickerRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], u"playlist1");
    EXPECT_EQ(rows[2], u"aaa");
    EXPECT_EQ(rows[3], u"zzz");
    EXPECT_EQ(window_->Browser()->GetSelection(), 1);
    Choose(3);
    EXPECT_EQ(Titles(u"zzz"), std::vector<std::u16string>{u"a.mp3"});
    EXPECT_EQ(Picker().Remembered(), u"zzz");

    // A remembered playlist that is gone is forgotten.
    ASSERT_TRUE(Playlists().Delete(PLAYLIST_OWN, u"zzz"));
    Key('5');
    rows = PickerRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], u"aaa");
    EXPECT_EQ(Picker().Remembered(), u"");

    // Cancelling the name dialog keeps the picker open and adds nothing.
    Choose(0, {VK_F2});
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYLIST_PICKER);
    EXPECT_EQ(Playlists().OwnCount(), 2);
    Key(VK_ESCAPE);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
}

TEST_F(PlaylistViews, PickerAddsThePlayingSongOrAnotherPlaylistsSongs) {
    ThreeSongs();
    Start();
    // Mode 1: the playing song.
    Key(VK_RETURN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);  // plays Gamma
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    PlaylistFile* source = Playlists().FindOrCreate(PLAYLIST_OWN, u"source");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(Playlists().FindOrCreate(PLAYLIST_OWN, u"target"), nullptr);
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 1, 0));
    Settle();
    ASSERT_EQ(PickerRows().size(), 3u);
    Choose(2);  // target (source, target sorted)
    EXPECT_EQ(Titles(u"target"), std::vector<std::u16string>{u"c.mp3"});
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);

    // Mode 2: all songs of the chosen playlist; the source itself is not offered.
    ASSERT_TRUE(source->AddEntry(u"\\My Documents\\c.mp3"));
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_BROWSER, false, 0, 0));
    Settle();
    // The playlists level of the root, then the source playlist on it.
    Library()->GoToRoot(0, 0);
    int playlistsRow = -1;
    KeyedEntry e;
    for (std::size_t i = 0; Library()->CurrentItems()->GetEntry(i, &e); ++i) {
        if (Library()->Select(static_cast<int32_t>(i), 0) &&
            Library()->CurrentKind() == VIEW_PLAYLISTS) {
            playlistsRow = static_cast<int>(i);
            break;
        }
        Library()->GoToRoot(0, 0);
    }
    ASSERT_GE(playlistsRow, 0);
    Library()->ItemCount(true);
    Library()->SetPosition(0, 0);  // "source", sorted first
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 2, 0));
    Settle();
    std::vector<std::u16string> rows = PickerRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], u"target");  // the remembered one; the source is left out
    Choose(1);
    EXPECT_EQ(Titles(u"target"), (std::vector<std::u16string>{u"c.mp3", u"c.mp3"}));
}

}  // namespace
}  // namespace melodeck::test
