#pragma once
// The edit views over a real library and playlist manager: the shell fixture with the
// playlists, the picker's and the editor's rows, and the keys and commands that drive
// them.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "shell/PlaylistEditorView.h"
#include "shell/PlaylistPickerView.h"

namespace melodeck::test {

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

}  // namespace melodeck::test
