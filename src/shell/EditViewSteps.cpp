/*
 * Holds the steps that edit views take on entering, on leaving and on a key press in a tick-box
 * list. The menu bar and the browser panel may each be absent, and the steps that need them are
 * then skipped.
 */
#include "shell/EditViewSteps.h"

#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "screens/BrowserPanel.h"
#include "settings/StringTable.h"
#include "shell/MainWindow.h"

namespace melodeck {

void EnterEditLook(MainWindow* main, StringTable& strings, const EditViewLook& look,
                   KeyedList* items) {
    if (MenuBar* bar = main->CreateMenuBar(look.menuBar)) bar->OverrideBackKey(true);
    main->SetTitle(strings.Text(look.titleId));
    if (BrowserPanel* panel = main->Browser()) {
        panel->SetItems(items, look.panelMode);
        panel->Invalidate();
    }
    main->InvalidateAll();
}

void LeaveEditView(MainWindow* main, WorkView* view, int mode) {
    WorkView* previous = view->Previous();
    if (previous) {
        main->SwitchWorkView(previous, false, mode, 0);
    } else {
        // The caller's mode is meant for the previous view; without one the browser is entered
        // with kEnterReload instead.
        main->SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
    }
}

// A listed key returns true even without a panel, so the caller does not pass it on. Escape only
// sets the flag; acting on it is left to the caller.
bool CheckListKey(BrowserPanel* panel, uint32_t key, bool* backWentDown) {
    switch (key) {
        case VK_RETURN:
        case VK_LEFT:
        case VK_RIGHT:
            if (panel) {
                panel->ToggleCheck(panel->GetSelection());
                panel->Invalidate();
            }
            return true;
        case VK_ESCAPE:
            *backWentDown = true;
            return true;
        case VK_UP:
        case VK_DOWN:
            if (panel) key == VK_UP ? panel->MoveUp() : panel->MoveDown();
            return true;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            if (panel) panel->PageKey(key);
            return true;
        default:
            return false;
    }
}

}  // namespace melodeck
