#pragma once
// The browser view's keys, commands, context menus and level bookkeeping: what the main
// window's browser work view does with its input. Enter or Right opens the selected row
// (a further level, or the row's song list played from that row); Back or Left goes one
// level up and is left to the shell at the root; each move reloads the panel and sets the
// menu bar, the Back key, the title, tap and hold and the soft keys for the new level.
// Keys it does not claim (handled == false) take the base work view's keys; commands it
// does not handle take the base commands.
//
// Threads: the UI thread.
#include <cstdint>
#include <string>

#include "screens/KeyResult.h"

namespace melodeck {

class BrowserPanel;
class DeviceFileSystem;
class LibraryManager;
class ScreenHost;
class Settings;
class StringTable;
class WindowSystem;

inline constexpr uint32_t kContextMenus = 120;
inline constexpr uint32_t kNameDialogMenuBar = 125;

class BrowserViewHandler {
  public:
    // `system` and `files` must outlive the handler.
    BrowserViewHandler(WindowSystem& system, const DeviceFileSystem& files, ScreenHost* host,
                       BrowserPanel* panel, Settings* settings, StringTable& strings,
                       LibraryManager* library);

    KeyResult OnKeyDown(uint32_t key, intptr_t data);
    KeyResult OnKeyUp(uint32_t key, intptr_t data);
    bool OnCommand(uint32_t id, uint32_t code);
    // Mode 1 first makes the list the player plays current; modes 1 and 2 restore the
    // row and the first visible row of the level.
    void Enter(int mode);

    // Enter/Right: opens the selected row. False when nothing opened.
    bool OpenSelected();
    // Back/Left: one level up. False at the root.
    bool GoUp();
    // Internal action 4104: the root level.
    void GoToRoot();
    // Stores the panel's row and first visible row for the current level.
    void SaveBrowsePosition();
    // The menu bar, Back key, title and tap and hold of the current level.
    void UpdateLevel();
    void RefreshSoftKeys();

  private:
    void ReloadAndUpdate();
    void ShowContextMenu();
    bool IsOwnPlaylistRow(int index) const;
    bool IsOwnPlaylistLevel() const;
    std::u16string SelectedKey() const;
    void NewPlaylist();
    void RenamePlaylist();
    void DeletePlaylist();
    void MakeRingtone();

    WindowSystem& system_;
    const DeviceFileSystem& files_;
    ScreenHost* host_;
    BrowserPanel* panel_;
    Settings* settings_;
    StringTable& strings_;
    LibraryManager* library_;
};

}  // namespace melodeck
