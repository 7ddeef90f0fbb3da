#pragma once
// One screen's input handling: the main window hands the current work view its menu
// commands and keys, and a view's Enter makes its screen the visible one (child panel,
// menu bar, title, content). The base handles the commands every view shares (close,
// go to the player, About) and the numeric player keys.
//
// Key-ups are handled only when the matching key-down went to the same view.
//
// Threads: the UI thread.
#include <cstdint>

#include "screens/ScreenHost.h"

namespace melodeck {

class LibraryManager;
class MainWindow;
class Settings;
class StringTable;

// Commands the base handles.
inline constexpr uint32_t kCommandClose = 140;
inline constexpr uint32_t kCommandExit = 2018;
inline constexpr uint32_t kCommandGoToPlayer = 149;
inline constexpr uint32_t kCommandAbout = 2013;

// Enter modes.
inline constexpr int kEnterPlain = 0;
inline constexpr int kEnterReload = 1;
// The browser: reload with the saved row and first visible row, at the current level.
inline constexpr int kEnterRestore = 2;

class WorkView {
  public:
    WorkView(MainWindow* main, Settings* settings, StringTable& strings, LibraryManager* library);
    virtual ~WorkView() = default;
    WorkView(const WorkView&) = delete;
    WorkView& operator=(const WorkView&) = delete;

    // Nonzero when handled.
    virtual int OnCommand(uint32_t id, uint32_t code);
    // Nonzero when the window must be redrawn.
    virtual int OnKeyDown(uint32_t key, intptr_t data);
    // Nonzero when handled.
    virtual int OnKeyUp(uint32_t key, intptr_t data);
    // A typed unit (WM_CHAR); nonzero when handled. The views that show the browser
    // panel find rows with it.
    virtual int OnChar(char16_t /*unit*/) { return 0; }
    virtual int Enter(int mode, intptr_t data) = 0;
    // Another view becomes current: a view takes away what it showed beside the panels.
    virtual void Leave() {}
    // The main window changed its size: a view places what it shows beside the panels.
    virtual void Layout() {}
    virtual void RefreshMenu(uint32_t /*flags*/) {}

    WorkView* Previous() const { return previous_; }
    void SetPrevious(WorkView* view) { previous_ = view; }

  protected:
    // Types `unit` into the browser panel's find.
    int TypeToFind(char16_t unit);

    MainWindow* main_;
    Settings* settings_;
    StringTable& strings_;
    LibraryManager* library_;
    bool keyWentDownHere_ = false;
    bool fastSeekHeld_ = false;

  private:
    WorkView* previous_ = nullptr;
};

}  // namespace melodeck
