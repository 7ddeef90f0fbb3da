// The playlist picker over a real library and playlist manager: the rows it offers with
// and without a remembered playlist, and what each mode adds where.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ModalWatchdog.h"
#include "ShellFixture.h"
#include "platform/window/MenuBar.h"
#include "playlists/OwnPlaylistFormat.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "screens/PlaylistNameDialog.h"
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
    // The library's playlists level with its row `row` chosen.
    bool ChoosePlaylistRow(int row) {
        Library()->GoToRoot(0, 0);
        KeyedEntry e;
        for (std::size_t i = 0; Library()->CurrentItems()->GetEntry(i, &e); ++i) {
            if (Library()->Select(static_cast<int32_t>(i), 0) &&
                Library()->CurrentKind() == VIEW_PLAYLISTS) {
                Library()->ItemCount(true);
                Library()->SetPosition(row, 0);
                return true;
            }
            Library()->GoToRoot(0, 0);
        }
        return false;
    }
    void Command(uint32_t id) {
        system_->SendMessage(window_->Window(), WM_COMMAND, id, 0);
        Settle();
    }
    // Back in the editor, answered by the question's keys.
    void BackAnswering(const std::vector<uint32_t>& keys) {
        system_->InjectKey(VK_ESCAPE, true);
        system_->InjectKey(VK_ESCAPE, false);
        for (uint32_t key : keys) {
            system_->InjectKey(key, true);
            system_->InjectKey(key, false);
        }
        Settle();
    }
    std::vector<std::u16string> EditorRows() {
        auto* editor = static_cast<PlaylistEditorView*>(window_->View(WORK_VIEW_PLAYLIST_EDITOR));
        std::vector<std::u16string> keys;
        for (const KeyedEntry& e : editor->Edits().Rows().Snapshot()) keys.push_back(e.key);
        return keys;
    }
    std::string FileBytes(const std::filesystem::path& p) {
        return dir_.Read(std::filesystem::relative(p, dir_.path()).string());
    }
    std::filesystem::path OwnFile(const std::string& stem) {
        for (const auto& f : std::filesystem::recursive_directory_iterator(dir_.path() / "root")) {
            if (f.path().stem() == stem) return f.path();
        }
        return {};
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

// Asks, from inside a dialog's modal loop (a message posted after the input injected
// before it), whether the OK soft key of the dialog on top is enabled.
class SoftKeyProbe : public WindowProcedure {
  public:
    explicit SoftKeyProbe(WindowSystem& system) : system_(system) {
        WindowCreateInfo info;
        info.className = u"probe";
        info.procedure = this;
        window_ = system.CreateWindow(info);  // hidden: it takes nothing from the dialog
    }
    ~SoftKeyProbe() override { system_.DestroyWindow(window_); }
    void Ask() { system_.PostMessage(window_, WM_USER, 0, 0); }
    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message != WM_USER) return system_.DefWindowProc(window, message, wParam, lParam);
        MenuBar* bar = system_.GetMenuBar(system_.GetActiveWindow());
        answers.push_back(bar ? static_cast<int>(bar->IsSoftKeyEnabled(0)) : -1);
        return 0;
    }
    std::vector<int> answers;  // 1 enabled, 0 grayed, -1 no soft keys

  private:
    WindowSystem& system_;
    WindowHandle window_ = 0;
};

TEST_F(PlaylistViews, NameDialogRefusesTakenUnusableAndBlankNames) {
    Start();
    SoftKeyProbe probe(*system_);
    ASSERT_NE(Playlists().FindOrCreate(PLAYLIST_OWN, u"mine"), nullptr);
    // A file the playlists do not know of, in the way of a rename.
    dir_.Write("root/Application Data/Velmor/Melodeck/playlists/stray", "");
    struct Case {
        const char* name;
        std::u16string typed;
        std::u16string oldName;
        std::vector<uint32_t> keys;  // after the text
        bool result;
        std::u16string entered;
        bool okEnabled = true;  // after the text
    };
    // F1 is OK, F2 cancel; Enter closes a refusal's message.
    const Case cases[] = {
        {"proposed name", u"", u"", {VK_F1}, true, u"playlist2"},
        {"taken", u"mine", u"", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"slash", u"a/b", u"", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"backslash", u"a\\b", u"", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"blank: OK grayed", u"   ", u"", {VK_F1, VK_F2}, false, u"", false},
        {"trimmed", u"  spaced  ", u"", {VK_F1}, true, u"spaced"},
        {"rename to itself", u"mine", u"mine", {VK_F1}, true, u"mine"},
        {"rename to a taken name", u"spaced", u"mine", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"too long for its file",
         std::u16string(259, u'x'),
         u"",
         {VK_F1, VK_RETURN, VK_F2},
         false,
         u""},
        {"rename that the disk refuses", u"stray", u"mine", {VK_F1, VK_RETURN, VK_F2}, false, u""},
        {"rename", u"yours", u"mine", {VK_F1}, true, u"yours"},
    };
    // A dialog that ends before its keys are used leaves them to the next one, and a
    // later one waits for keys that never come: the watchdog cancels it and every later one.
    ModalWatchdog watchdog(*system_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (char16_t ch : c.typed) system_->InjectChar(ch);
        probe.Ask();
        for (uint32_t key : c.keys) system_->InjectKey(key, true);
        std::u16string entered;
        EXPECT_EQ(AskPlaylistName(*system_, window_->Window(), *window_->GetSettings(), Playlists(),
                                  u"Name", c.oldName, &entered),
                  c.result);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(std::exchange(probe.answers, {}), std::vector<int>{c.okEnabled});
        Settle();
    }
    EXPECT_TRUE(Playlists().Exists(u"yours"));
    EXPECT_FALSE(Playlists().Exists(u"mine"));
    EXPECT_EQ(Playlists().OwnCount(), 3);
}

}  // namespace
}  // namespace melodeck::test
