#include "shell/EditViews.h"

#include "containers/KeyedList.h"
#include "librarymanager/LibraryManager.h"
#include "platform/window/MenuBar.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "settings/Settings.h"
#include "shell/MainWindow.h"

namespace melodeck {
namespace {

constexpr EditViewLook kPickerLook{124, 214, BROWSER_MODE_PICKER};
constexpr EditViewLook kEditorLook{127, 313, BROWSER_MODE_EDITOR};
constexpr EditViewLook kSelectionLook{132, 314, BROWSER_MODE_CHECK};

// Shows an edit view's screen over `items`.
void EnterEditLook(MainWindow* main, Settings* settings, const EditViewLook& look,
                   KeyedList* items) {
    if (MenuBar* bar = main->CreateMenuBar(look.menuBar)) bar->OverrideBackKey(true);
    main->SetTitle(settings->Text(look.titleId));
    if (BrowserPanel* panel = main->Browser()) {
        panel->SetItems(items, look.panelMode);
        panel->Invalidate();
    }
    main->InvalidateAll();
}

// Back to the view this one was entered from (the browser when there is none).
void Leave(MainWindow* main, WorkView* view) {
    WorkView* previous = view->Previous();
    if (previous) {
        main->SwitchWorkView(previous, false, kEnterReload, 0);
    } else {
        main->SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
    }
}

// The edit views' common keys: Back leaves, Up/Down move, Enter on a check list ticks.
int EditKey(MainWindow* main, WorkView* view, uint32_t key, bool checks) {
    BrowserPanel* panel = main->Browser();
    switch (key) {
        case VK_ESCAPE:
            Leave(main, view);
            return 1;
        case VK_UP:
            if (panel) panel->MoveUp();
            return 1;
        case VK_DOWN:
            if (panel) panel->MoveDown();
            return 1;
        case VK_RETURN:
            if (panel && checks) panel->ToggleCheck(panel->GetSelection());
            return 1;
        default:
            return -1;
    }
}

bool IsCancel(uint32_t id) {
    return id == IDCANCEL || id == IDNO;
}

}  // namespace

int PlaylistPickerView::Enter(int, intptr_t) {
    main_->ShowPanels(false);
    KeyedList* items = nullptr;
    if (PlaylistManager* playlists = library_->Playlists()) {
        owned_.Clear();
        playlists->ListAll(&owned_);
        items = &owned_;
    }
    EnterEditLook(main_, settings_, kPickerLook, items);
    return 1;
}

int PlaylistPickerView::OnKeyDown(uint32_t key, intptr_t data) {
    const int r = EditKey(main_, this, key, false);
    return r >= 0 ? r : WorkView::OnKeyDown(key, data);
}

int PlaylistPickerView::OnCommand(uint32_t id, uint32_t code) {
    if (IsCancel(id)) {
        Leave(main_, this);
        return 1;
    }
    return WorkView::OnCommand(id, code);
}

int PlaylistEditorView::Enter(int, intptr_t) {
    main_->ShowPanels(false);
    EnterEditLook(main_, settings_, kEditorLook, library_->CurrentItems());
    return 1;
}

int PlaylistEditorView::OnKeyDown(uint32_t key, intptr_t data) {
    const int r = EditKey(main_, this, key, true);
    return r >= 0 ? r : WorkView::OnKeyDown(key, data);
}

int PlaylistEditorView::OnCommand(uint32_t id, uint32_t code) {
    if (IsCancel(id)) {
        Leave(main_, this);
        return 1;
    }
    return WorkView::OnCommand(id, code);
}

int SongSelectionView::Enter(int, intptr_t) {
    EnterEditLook(main_, settings_, kSelectionLook, library_->AllSongsItems());
    return 1;
}

int SongSelectionView::OnKeyDown(uint32_t key, intptr_t data) {
    const int r = EditKey(main_, this, key, true);
    return r >= 0 ? r : WorkView::OnKeyDown(key, data);
}

int SongSelectionView::OnCommand(uint32_t id, uint32_t code) {
    if (IsCancel(id)) {
        Leave(main_, this);
        return 1;
    }
    return WorkView::OnCommand(id, code);
}

}  // namespace melodeck
