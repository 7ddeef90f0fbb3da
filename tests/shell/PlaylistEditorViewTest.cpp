// The playlist editor: its edits saved or dropped, and a playlist another program
// changed while the editor had it open.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlaylistViewsFixture.h"
#include "playlists/OwnPlaylistFormat.h"

namespace melodeck::test {
namespace {

TEST_F(PlaylistViews, EditorSavesItsEditsAndADiscardLeavesTheFileAsItWas) {
    ThreeSongs();
    Start();
    PlaylistFile* mine = Playlists().FindOrCreate(PLAYLIST_OWN, u"mine");
    ASSERT_NE(mine, nullptr);
    for (const char16_t* song : {u"a.mp3", u"b.mp3", u"c.mp3", u"gone.mp3"}) {
        ASSERT_TRUE(mine->AddEntry(std::u16string(u"\\My Documents\\") + song));
    }
    ASSERT_TRUE(mine->Save());
    const std::filesystem::path file = OwnFile("mine");
    ASSERT_FALSE(file.empty());
    const std::string before = FileBytes(file);

    ASSERT_TRUE(ChoosePlaylistRow(0));
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 0, 0));
    Settle();
    // Titles from the library, the file name without extension for an unknown song.
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Gamma", u"gone"}));
    // Mark Alpha, cut it, paste it after Gamma; then remove the selected row (gone).
    Key(VK_RETURN);
    Command(2004);
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Beta", u"Gamma", u"gone"}));
    window_->Browser()->Select(1);
    Command(2006);
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Beta", u"Gamma", u"Alpha", u"gone"}));
    window_->Browser()->Select(3);
    Command(2015);
    Command(2007);  // undo brings gone back
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Beta", u"Gamma", u"Alpha", u"gone"}));
    window_->Browser()->Select(3);
    Command(2015);

    // Back, answered No, keeps the editor with its changes; Yes leaves it unsaved.
    BackAnswering({VK_RIGHT, VK_RETURN});
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYLIST_EDITOR);
    EXPECT_EQ(EditorRows().size(), 3u);
    BackAnswering({VK_RETURN});
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(Titles(u"mine").size(), 4u);

    // Again, and saved: the file holds the new order (written whole, nothing beside it).
    // A read-only file is not written; the editor stays with the user's rows.
    ASSERT_TRUE(ChoosePlaylistRow(0));
    ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 0, 0));
    Settle();
    Key(VK_RETURN);
    Command(2004);
    window_->Browser()->Select(2);
    Command(2006);
    const auto perms = std::filesystem::status(file).permissions();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    boxes_.clear();
    Command(140);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYLIST_EDITOR);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].style, MB_ICONEXCLAMATION);
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(Titles(u"mine").size(), 4u);
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Beta", u"Gamma", u"gone", u"Alpha"}));
    std::filesystem::permissions(file, perms);
    Command(140);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(Titles(u"mine"),
              (std::vector<std::u16string>{u"b.mp3", u"c.mp3", u"gone.mp3", u"a.mp3"}));
    EXPECT_NE(FileBytes(file), before);
    std::size_t files = 0;
    for (const auto& f : std::filesystem::directory_iterator(file.parent_path())) {
        files += f.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(files, 1u);
}

// Another program rewrites (a new file renamed over it) or deletes the playlist while
// the editor has it open: Save asks first; No keeps the editor and the other version.
TEST_F(PlaylistViews, EditorAsksBeforeSavingOverAPlaylistAnotherProgramChanged) {
    ThreeSongs();
    Start();
    const std::u16string a = u"\\My Documents\\a.mp3", b = u"\\My Documents\\b.mp3",
                         c = u"\\My Documents\\c.mp3";
    PlaylistFile* mine = Playlists().FindOrCreate(PLAYLIST_OWN, u"mine");
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(mine->AddEntry(a));
    ASSERT_TRUE(mine->Save());
    const std::filesystem::path file = OwnFile("mine");
    ASSERT_FALSE(file.empty());
    const auto otherProgramWrites = [&](const std::vector<std::u16string>& paths) {
        const std::filesystem::path next = file.string() + ".new";
        std::ofstream(next, std::ios::binary) << SerializeOwnPlaylist(paths);
        std::filesystem::rename(next, file);
    };
    const auto openEditor = [&] {
        ASSERT_TRUE(ChoosePlaylistRow(0));
        ASSERT_TRUE(window_->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 0, 0));
        Settle();
    };

    // Changed before the editor opened: the editor shows it as it is now, and saves
    // without a question.
    otherProgramWrites({b, c});
    openEditor();
    EXPECT_EQ(EditorRows(), (std::vector<std::u16string>{u"Beta", u"Gamma"}));
    Command(140);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);

    struct Case {
        const char* name;
        bool deleted;
        std::vector<uint32_t> answer;
        bool saved;
    };
    const Case cases[] = {
        {"changed, No", false, {VK_RIGHT, VK_RETURN}, false},
        {"changed, Yes", false, {VK_RETURN}, true},
        {"deleted, Yes", true, {VK_RETURN}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        openEditor();
        Command(2015);  // the first row removed: Gamma stays
        if (k.deleted) {
            std::filesystem::remove(file);
        } else {
            otherProgramWrites({a, a, a});
        }
        for (uint32_t key : k.answer) {
            system_->InjectKey(key, true);
            system_->InjectKey(key, false);
        }
        Command(140);
        if (k.saved) {
            EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
            EXPECT_EQ(FileBytes(file), SerializeOwnPlaylist({c}));
            otherProgramWrites({b, c});  // for the next case
        } else {
            EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYLIST_EDITOR);
            EXPECT_EQ(EditorRows(), std::vector<std::u16string>{u"Gamma"});
            EXPECT_EQ(FileBytes(file), SerializeOwnPlaylist({a, a, a}));
            BackAnswering({VK_RETURN});  // leave without saving
            otherProgramWrites({b, c});
        }
    }
}

}  // namespace
}  // namespace melodeck::test
