// The playlist picker: the rows it offers with and without a remembered playlist, and
// what each mode adds where.
#include <filesystem>
#include <string>
#include <vector>

#include "PlaylistViewsFixture.h"

namespace melodeck::test {
namespace {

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
    ASSERT_TRUE(ChoosePlaylistRow(0));  // "source", sorted first
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 2, 0));
    Settle();
    std::vector<std::u16string> rows = PickerRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], u"target");  // the remembered one; the source is left out
    Choose(1);
    EXPECT_EQ(Titles(u"target"), (std::vector<std::u16string>{u"c.mp3", u"c.mp3"}));
}

// A playlist whose file cannot be written is never said to hold the added song: the
// picker says it cannot be changed, and the playlist and its file stay as they were.
TEST_F(PlaylistViews, PickerSaysThatAReadOnlyPlaylistCannotBeChanged) {
    ThreeSongs();
    Start();
    PlaylistFile* locked = Playlists().FindOrCreate(PLAYLIST_OWN, u"locked");
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(locked->AddEntry(u"\\My Documents\\a.mp3"));
    ASSERT_TRUE(locked->Save());
    const std::filesystem::path file = OwnFile("locked");
    ASSERT_FALSE(file.empty());
    const std::string before = FileBytes(file);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    PickSong(1);
    ASSERT_EQ(PickerRows().size(), 2u);
    Choose(1);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, u"This playlist cannot be changed: its file is read-only.");
    EXPECT_EQ(boxes_[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(Titles(u"locked"), std::vector<std::u16string>{u"a.mp3"});
    Close();  // saves the playlists
    EXPECT_EQ(FileBytes(file), before);
}

}  // namespace
}  // namespace melodeck::test
