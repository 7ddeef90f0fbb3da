#pragma once
// What the screens ask of the main window: its window, its menu bar and title, the
// switch between work views, the period of the position timer, and the screens other
// parts build (the ringtone screen). The main window implements it; tests implement a
// recording stand-in. Internal actions go to the main window as message 0x402 (wParam:
// the action), posted to MainWindowHandle().
//
// Threads: the UI thread.
#include <cstdint>
#include <string_view>

#include "platform/window/WindowSystem.h"

namespace melodeck {

class MenuBar;

// The work views by number.
enum WorkViewNumber : int {
    WORK_VIEW_PLAYER = 1,
    WORK_VIEW_BROWSER = 2,
    WORK_VIEW_PLAYLIST_PICKER = 3,
    WORK_VIEW_PLAYLIST_EDITOR = 4,
    WORK_VIEW_SONG_SELECTION = 5,
    WORK_VIEW_SEARCH = 6,
};

inline constexpr uint32_t kMsgInternalAction = 0x402;
inline constexpr uintptr_t kActionRestoreBackKey = 4122;

class ScreenHost {
  public:
    virtual ~ScreenHost() = default;
    virtual WindowHandle MainWindowHandle() const = 0;
    // The menu bar shown now (null before the first one).
    virtual MenuBar* CurrentMenuBar() = 0;
    // Creates the menu bar of a resource id and makes it current; null when the
    // language module has no such menu bar.
    virtual MenuBar* CreateMenuBar(uint32_t resourceId) = 0;
    virtual void SetTitle(std::u16string_view title) = 0;
    // SwitchToView of the main window (usePrevious: the current view becomes the new
    // view's previous view).
    virtual bool SwitchToView(int number, bool usePrevious, int mode, intptr_t data) = 0;
    // The number of the current work view (0 when none).
    virtual int CurrentViewNumber() const = 0;
    // Timer 4100: 300 ms normally, 100 ms during a fast seek.
    virtual void SetPositionTimerPeriod(uint32_t periodMs) = 0;
    // The ringtone screen on a song file.
    virtual void OpenRingtoneScreen(std::u16string_view path) = 0;
};

}  // namespace melodeck
