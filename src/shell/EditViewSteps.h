#pragma once
// What the three edit views (the playlist picker, the playlist editor and the song
// selection) share: the look they enter with, the way back to the view they were
// entered from, the keys of the two tick-box lists, and the ids their menus and
// messages have in common.
//
// Threads: the UI thread.
#include <cstdint>

#include "shell/WorkView.h"

namespace melodeck {

class BrowserPanel;
class KeyedList;

inline constexpr uint32_t kMenuMain = 120;
inline constexpr uint32_t kTextDoneCaption = 239;
// The marks of the editor's rows and the ticks of the song selection.
inline constexpr uint32_t kCmdMarkAll = 2000;
inline constexpr uint32_t kCmdUnmarkAll = 2001;
inline constexpr uint32_t kCmdFlipMarks = 2002;
// The editor's Enter mode when the song selection returns to it.
inline constexpr int kEnterFromSelection = 4;

// What an edit view shows: its menu bar, title and panel mode.
struct EditViewLook {
    uint32_t menuBar;
    uint32_t titleId;
    int panelMode;
};

// Shows an edit view's screen over `items`.
void EnterEditLook(MainWindow* main, StringTable& strings, const EditViewLook& look,
                   KeyedList* items);

// Back to the view `view` was entered from (the browser when there is none).
void LeaveEditView(MainWindow* main, WorkView* view, int mode = kEnterRestore);

// The keys both tick-box lists share: Enter, Left and Right tick the selected row, Up and
// Down move, Back is remembered for its release. False for any other key.
bool CheckListKey(BrowserPanel* panel, uint32_t key, bool* backWentDown);

}  // namespace melodeck
