#pragma once
// The player view's keys, menu commands and menu: what the main window's player work
// view does with its input. Keys it does not claim (handled == false) take the base
// work view's keys; commands it does not handle take the base commands.
//
// Keys: Up/Down volume (the button shown pressed while held), Enter play/pause,
// Left/Right previous/next on release or, held 301 ms, rewind/fast forward until
// release, '1'/'3' rewind/fast forward while held, '4' shuffle, '7' repeat, Back the
// browser. Everything but the early exits (a repeated Left/Right, Back, a repeated
// '4' or '7') refreshes the screen.
//
// Threads: the UI thread.
#include <cstdint>

#include "screens/KeyResult.h"

namespace melodeck {

class LibraryManager;
class MenuBar;
class PlayerScreen;
class ProcessStarter;
class ScreenHost;
class Settings;
class StringTable;
class WindowSystem;

inline constexpr uint32_t kPlayerMenuBar = 121;
inline constexpr uint32_t kSongInformationMenuBar = 122;

class PlayerViewHandler {
  public:
    // `system` and `starter` (the sound enhancer) must outlive the handler.
    PlayerViewHandler(WindowSystem& system, ProcessStarter& starter, ScreenHost* host,
                      PlayerScreen* screen, Settings* settings, StringTable& strings);

    KeyResult OnKeyDown(uint32_t key, intptr_t data);
    KeyResult OnKeyUp(uint32_t key, intptr_t data);
    // False: not handled (the base commands, and 2031 after starting the enhancer).
    bool OnCommand(uint32_t id, uint32_t code);
    // The menu of the player view: menu bar 121, the Back key, the time mode, and the
    // commands this device does not offer removed.
    void Enter(int mode);
    // The check marks of repeat, shuffle and the ReplayGain mode.
    void RefreshMenu();
    // The song information dialog of the current item.
    void ShowSongInformation();

  private:
    void StartFastSeek(bool forward);
    void EndFastSeek();
    bool InCall() const;

    WindowSystem& system_;
    ScreenHost* host_;
    PlayerScreen* screen_;
    Settings* settings_;
    StringTable& strings_;
    ProcessStarter* starter_;
    uint32_t heldArrow_ = 0;  // Left or Right while it is down
    uint32_t arrowDownTick_ = 0;
    bool fastSeek_ = false;              // a rewind or fast forward runs from a held key
    const MenuBar* adjusted_ = nullptr;  // the menu bar whose commands were removed
};

}  // namespace melodeck
