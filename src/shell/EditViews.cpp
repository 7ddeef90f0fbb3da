#include "shell/EditViews.h"

#include "containers/KeyedList.h"
#include "library/PlaylistTracker.h"
#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "playback/PlaybackController.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "screens/BrowserViewHandler.h"
#include "screens/PlaylistNameDialog.h"
#include "settings/Settings.h"
#include "shell/MainWindow.h"

namespace melodeck {
namespace {

constexpr EditViewLook kPickerLook{124, 214, BROWSER_MODE_PICKER};
constexpr EditViewLook kEditorLook{127, 313, BROWSER_MODE_EDITOR};
constexpr EditViewLook kSelectionLook{132, 314, BROWSER_MODE_CHECK};

constexpr uint32_t kPlaylistKindMask = 0x70;
constexpr uint32_t kTextNewPlaylistRow = 213;
constexpr uint32_t kTextDoneCaption = 239;
constexpr uint32_t kTextAddedText = 240;
constexpr uint32_t kMenuMain = 120;
constexpr uint32_t kCmdNewPlaylist = 2010;
constexpr uint32_t kCmdChoose = 145;
constexpr uint32_t kCmdBack = 143;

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
        main->SwitchWorkView(previous, false, kEnterRestore, 0);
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

int PlaylistPickerView::Enter(int mode, intptr_t) {
    mode_ = mode;
    main_->ShowPanels(false);
    PlaylistManager* playlists = library_->Playlists();
    if (mode_ == 2) {
        KeyedEntry chosen;
        KeyedList* items = library_->CurrentItems();
        if (items && items->GetEntry(static_cast<std::size_t>(library_->Index()), &chosen)) {
            sourceName_ = chosen.key;
            sourceKind_ = static_cast<int>(chosen.flags & kPlaylistKindMask);
        } else {
            sourceName_.clear();
            sourceKind_ = 0;
        }
    }
    rows_.Clear();
    rows_.Add(settings_->Text(kTextNewPlaylistRow), std::nullopt, 0);
    if (playlists && !remembered_.empty() && playlists->Exists(remembered_)) {
        rows_.Add(remembered_, std::nullopt, 0);
    } else {
        remembered_.clear();
    }
    if (playlists) {
        KeyedList all;
        playlists->ListAll(&all);
        KeyedEntry entry;
        for (std::size_t i = 0; all.GetEntry(i, &entry); ++i) {
            if ((entry.flags & kPlaylistKindMask) != PLAYLIST_OWN) continue;
            if (entry.key == remembered_) continue;
            if (mode_ == 2 && sourceKind_ == PLAYLIST_OWN && entry.key == sourceName_) continue;
            rows_.Add(entry.key, entry.value, 0);
        }
    }
    EnterEditLook(main_, settings_, kPickerLook, &rows_);
    if (BrowserPanel* panel = main_->Browser()) {
        panel->SetTapAndHold(false);
        panel->SetFirstVisible(0);
        panel->Select(rows_.Count() >= 2 ? 1 : 0);
    }
    return 1;
}

void PlaylistPickerView::AddTo(PlaylistFile& target) {
    PlaylistManager* playlists = library_->Playlists();
    if (mode_ == 1) {
        std::u16string path;
        if (PlaybackController* player = main_->Controller()) {
            if (player->GetCurrentPath(&path) && !path.empty()) target.AddEntry(path);
        }
    } else if (mode_ == 2) {
        PlaylistFile* source =
            sourceName_.empty() ? nullptr : playlists->FindOrCreate(sourceKind_, sourceName_);
        if (source && source != &target) target.AppendPlaylist(*source);
    } else {
        KeyedEntry chosen;
        KeyedList* items = library_->CurrentItems();
        if (items && items->GetEntry(static_cast<std::size_t>(library_->Index()), &chosen) &&
            chosen.value && !chosen.value->empty()) {
            target.AddEntry(*chosen.value);
        }
    }
}

void PlaylistPickerView::Choose() {
    PlaylistManager* playlists = library_->Playlists();
    BrowserPanel* panel = main_->Browser();
    if (!playlists || !panel) return;
    const int before = playlists->Count();
    std::u16string name;
    const int row = panel->GetSelection();
    if (row == 0) {
        const std::u16string* caption =
            settings_->Module() ? settings_->Module()->MenuItemText(kMenuMain, kCmdNewPlaylist)
                                : nullptr;
        if (!AskPlaylistName(main_->System(), main_->Window(), *settings_, *playlists,
                             caption ? *caption : std::u16string(), u"", &name)) {
            return;
        }
    } else if (!rows_.Get(static_cast<std::size_t>(row), &name)) {
        return;
    }
    PlaylistFile* target = playlists->FindOrCreate(PLAYLIST_OWN, name);
    if (target) {
        remembered_ = name;
        AddTo(*target);
        main_->ShowMessage(std::u16string(settings_->Text(kTextAddedText)),
                           std::u16string(settings_->Text(kTextDoneCaption)), MB_ICONINFORMATION);
    }
    Leave(main_, this);
    if (before == 0 && playlists->Count() > 0) {
        if (ContentView* root = library_->Root()) root->MarkStale(false);
    }
}

int PlaylistPickerView::OnKeyDown(uint32_t key, intptr_t data) {
    switch (key) {
        case VK_RETURN:
            Choose();
            return 1;
        case VK_ESCAPE:
            Leave(main_, this);
            return 0;
        case VK_LEFT:
        case VK_RIGHT:
            return 1;
        default:
            break;
    }
    const int r = EditKey(main_, this, key, false);
    return r >= 0 ? r : BrowserView::OnKeyDown(key, data);
}

int PlaylistPickerView::OnCommand(uint32_t id, uint32_t code) {
    if (id == kCmdChoose || (id == kBrowserPanelId && code == LIST_PANEL_TAP)) {
        Choose();
        return 1;
    }
    if (id == kCmdBack || IsCancel(id)) {
        if (Previous()) Leave(main_, this);
        return 1;
    }
    return 0;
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
