// The song selection: the ticked songs go into the editor's rows.
#include <string>
#include <vector>

#include "PlaylistViewsFixture.h"

namespace melodeck::test {
namespace {

TEST_F(PlaylistViews, SongSelectionInsertsTheTickedSongsAtTheEditorsRow) {
    ThreeSongs();
    Start();
    PlaylistFile* mine = Playlists().FindOrCreate(PLAYLIST_OWN, u"mine");
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->AddEntry(u"\\My Documents\\a.mp3"));
    ASSERT_TRUE(mine->AddEntry(u"\\My Documents\\b.mp3"));
    ASSERT_TRUE(ChoosePlaylistRow(0));
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 0, 0));
    Settle();
    window_->Browser()->Select(1);
    Command(2003);
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_SONG_SELECTION);
    // Tick Gamma and Alpha (rows 2 and 0): they go in library order before Beta.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    Command(2002);  // flip: Alpha, Beta ticked
    Command(2002);  // and back
    window_->Browser()->Select(0);
    Key(VK_RETURN);
    Command(IDOK);
    ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYLIST_EDITOR);
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Alpha", u"Alpha", u"Gamma", u"Beta"}));
    Command(2007);  // the insertion is undone in one step
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Alpha", u"Beta"}));
    // Cancel inserts nothing.
    Command(2003);
    Command(2000);
    Command(IDCANCEL);
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Alpha", u"Beta"}));
}

}  // namespace
}  // namespace melodeck::test
