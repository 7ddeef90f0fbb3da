/*
 * Edits a copy of one playlist's rows in the browser panel. Enter loads the rows into edits_ and
 * gives the panel their address; commands change edits_, after which Reload shows the rows again
 * and MenuRefresh matches the menu to marks, clipboard and undo state. Insert lends the same
 * edits_ to the song selection view, so Enter must not load again when its mode is
 * kEnterFromSelection. Nothing reaches the playlist being edited until Save; Discard leaves
 * without writing.
 */
#include "shell/PlaylistEditorView.h"

#include <algorithm>

#include "containers/KeyedList.h"
#include "library/PlaylistTracker.h"
#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"
#include "mediainfo/SongInfo.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "platform/window/PopupMenu.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "screens/PlaylistNameDialog.h"
#include "settings/StringTable.h"
#include "shell/EditViewSteps.h"
#include "shell/MainWindow.h"
#include "shell/SongSelectionView.h"

namespace melodeck {
namespace {

constexpr EditViewLook kEditorLook{127, 313, BROWSER_MODE_EDITOR};

constexpr int kEnterFromPlaylistSongs = 3;
constexpr uint32_t kTextSaved = 309;
constexpr uint32_t kTextSaveFailed = 318;
constexpr uint32_t kTextChangedOnDisk = 320;
constexpr uint32_t kTextDiscardCaption = 245;  // also of the changed-on-disk question
constexpr uint32_t kTextDiscardText = 246;
constexpr uint32_t kMenuEditor = 141;
constexpr uint32_t kCmdInsert = 2003;
constexpr uint32_t kCmdCut = 2004;
constexpr uint32_t kCmdCopy = 2005;
constexpr uint32_t kCmdPaste = 2006;
constexpr uint32_t kCmdUndo = 2007;
constexpr uint32_t kCmdToNewPlaylist = 2008;
constexpr uint32_t kCmdRemoveMarked = 2011;
constexpr uint32_t kCmdRemoveRow = 2015;
constexpr uint32_t kCmdCutRow = 2016;
constexpr uint32_t kCmdCopyRow = 2017;
constexpr std::size_t kEntryMenu = 6;  // of menu 120

}  // namespace

int PlaylistEditorView::Enter(int mode, intptr_t) {
    main_->ShowPanels(false);
    BrowserPanel* panel = main_->Browser();
    PlaylistManager* playlists = library_->Playlists();
    if (panel) panel->SetTapAndHold(true);
    // Coming back from the song selection keeps name_, the rows and the undo state; loading here
    // would throw away the unsaved edits.
    if (mode != kEnterFromSelection) {
        KeyedEntry item;
        bool found = false;
        if (mode == kEnterFromPlaylistSongs) {
            // The playlist whose songs the browser shows: its row one level up.
            ContentView* view = library_->CurrentView();
            ContentView* parent = view ? view->Parent() : nullptr;
            const BrowsePathState& path = library_->CurrentPath();
            if (parent && path.depth >= 1) {
                // The last index on the path is the row that was opened in the parent view: at
                // depth 2 that is path.index[1]. A negative index is refused before the cast,
                // which would turn it into a huge row number.
                const int32_t index = path.index[static_cast<std::size_t>(path.depth - 1)];
                found =
                    index >= 0 && parent->Items().GetEntry(static_cast<std::size_t>(index), &item);
            }
        } else if (KeyedList* items = library_->CurrentItems()) {
            found = items->GetEntry(static_cast<std::size_t>(library_->Index()), &item);
        }
        // With no row found the name is empty, no file is looked up and the editor starts with no
        // rows.
        name_ = found ? item.key : std::u16string();
        KeyedList entries;
        PlaylistFile* file =
            playlists && !name_.empty() ? playlists->FindOrCreate(PLAYLIST_OWN, name_) : nullptr;
        if (file) {
            file->Refresh();
            file->GetEntries(&entries);
        }
        // Runs even without a file, so the rows of the playlist edited before do not stay in the
        // list.
        edits_.Start(entries.Snapshot());
    }
    questionOpen_ = false;
    // Comes before the panel gets the rows, and on the way back from the song selection too,
    // because songs inserted there need their titles as well.
    TitleRows();
    if (MenuBar* bar = main_->CreateMenuBar(kEditorLook.menuBar)) {
        // Freshly titled rows carry no marks, so the items that need them start disabled. After a
        // song selection the MenuRefresh below enables again what the clipboard and the undo state
        // allow.
        for (uint32_t id :
             {kCmdToNewPlaylist, kCmdPaste, kCmdRemoveMarked, kCmdCut, kCmdCopy, kCmdUndo}) {
            bar->EnableMenuItem(id, false);
        }
        bar->OverrideBackKey(true);
    }
    main_->SetTitle(std::u16string(strings_.Text(kEditorLook.titleId)) + u" " + name_);
    if (panel) {
        panel->SetItems(&edits_.Rows(), kEditorLook.panelMode);
        panel->SetFirstVisible(0);
        panel->Select(0);
        panel->Invalidate();
    }
    if (mode == kEnterFromSelection) MenuRefresh();
    main_->InvalidateAll();
    return 1;
}

// Rows show the song's title, or the file name without its extension when the library
// does not know the song; no row stays marked.
void PlaylistEditorView::TitleRows() {
    KeyedList& rows = edits_.Rows();
    std::u16string path;
    SongInfo info;
    for (std::size_t i = 0; rows.Get(i, nullptr, &path); ++i) {
        info.Clear();
        std::u16string shown;
        if (library_->GetSongInfo(path, &info) && !info.title.empty()) {
            shown = info.title;
        } else {
            // Cuts after the last backslash, then at the last dot: "\Music\01.Intro.mp3" becomes
            // "01.Intro". A path without a backslash is used from its start, and a name without a
            // dot stays whole.
            shown = path.substr(path.find_last_of(u'\\') == std::u16string::npos
                                    ? 0
                                    : path.find_last_of(u'\\') + 1);
            const std::size_t dot = shown.find_last_of(u'.');
            if (dot != std::u16string::npos) shown.resize(dot);
        }
        rows.SetEntry(i, shown, std::nullopt, 0);
    }
}

void PlaylistEditorView::MenuRefresh() {
    MenuBar* bar = main_->CurrentMenuBar();
    if (!bar) return;
    const bool marked = edits_.AnyMarked();
    bar->EnableMenuItem(kCmdPaste, edits_.Clipboard().Count() > 0);
    for (uint32_t id : {kCmdCut, kCmdCopy, kCmdToNewPlaylist, kCmdRemoveMarked}) {
        bar->EnableMenuItem(id, marked);
    }
    bar->EnableMenuItem(kCmdUndo, edits_.CanUndo());
}

// The short form of MenuRefresh for marks changed by key or tap. The clipboard is the same as
// before, so Paste is left alone; Undo is turned off whatever CanUndo says, until the next
// MenuRefresh.
void PlaylistEditorView::MarkUpdate() {
    MenuBar* bar = main_->CurrentMenuBar();
    if (!bar) return;
    const bool marked = edits_.AnyMarked();
    bar->EnableMenuItem(kCmdUndo, false);
    for (uint32_t id : {kCmdCut, kCmdCopy, kCmdToNewPlaylist, kCmdRemoveMarked}) {
        bar->EnableMenuItem(id, marked);
    }
}

void PlaylistEditorView::Reload(bool keepPosition) {
    BrowserPanel* panel = main_->Browser();
    if (!panel) return;
    // Selection and scroll position are read before SetItems, so they are the ones the user had
    // before the rows changed.
    const int selection = panel->GetSelection();
    const int first = panel->FirstVisible();
    panel->SetItems(&edits_.Rows(), kEditorLook.panelMode);
    const int count = static_cast<int>(edits_.Rows().Count());
    if (keepPosition) panel->SetFirstVisible(first);
    // Keeps the selection inside a list that may have shrunk: with row 4 selected and 3 rows left,
    // row 2 is selected. An empty list gives min(4, -1) = -1, which max raises to 0.
    panel->Select(std::max(0, std::min(selection, count - 1)));
    panel->Invalidate();
}

// A failed write leaves the playlist as it was and the editor open with the user's rows.
// A file that another program changed or deleted since it was read is replaced (or made
// again) only when the user says so; otherwise the editor stays with the user's rows.
void PlaylistEditorView::Save() {
    PlaylistManager* playlists = library_->Playlists();
    PlaylistFile* file = playlists ? playlists->FindOrCreate(PLAYLIST_OWN, name_) : nullptr;
    if (file && file->ChangedOnDisk() &&
        MessageBox(main_->System(), main_->Window(), strings_.Text(kTextChangedOnDisk),
                   strings_.Text(kTextDiscardCaption), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    if (file) {
        // SetEntries changes the PlaylistFile in memory before the write is tried, so the old
        // entries are held here to be put back if the write fails.
        KeyedList before;
        file->GetEntries(&before);
        file->SetEntries(edits_.Rows());
        if (!file->Save()) {
            file->SetEntries(before);
            main_->ShowMessage(std::u16string(strings_.Text(kTextSaveFailed)),
                               std::u16string(strings_.Text(kTextDoneCaption)), MB_ICONEXCLAMATION);
            return;
        }
        // Reached only after a successful write; views filled from the old songs have to be built
        // again.
        library_->MarkAllViewsStale();
    }
    main_->ShowMessage(std::u16string(strings_.Text(kTextSaved)),
                       std::u16string(strings_.Text(kTextDoneCaption)), MB_ICONINFORMATION);
    LeaveEditView(main_, this);
}

void PlaylistEditorView::Discard() {
    // The message box runs its own message loop, so another Back or Cancel can arrive while the
    // question is open. The flag drops it instead of stacking a second question.
    if (questionOpen_) return;
    questionOpen_ = true;
    const int answer = MessageBox(main_->System(), main_->Window(), strings_.Text(kTextDiscardText),
                                  strings_.Text(kTextDiscardCaption), MB_YESNO | MB_ICONQUESTION);
    questionOpen_ = false;
    if (answer == IDYES) LeaveEditView(main_, this);
}

// Copies the marked rows, in list order, to an own playlist the user names. The editor's rows,
// marks and clipboard are not touched, and the editor stays open.
void PlaylistEditorView::MarkedToNewPlaylist() {
    PlaylistManager* playlists = library_->Playlists();
    if (!playlists) return;
    // The name dialog takes its caption from the menu item that opened it, or has none when no
    // language module is loaded.
    const std::u16string* caption =
        strings_.module() ? strings_.module()->MenuItemText(kMenuEditor, kCmdToNewPlaylist)
                          : nullptr;
    std::u16string name;
    if (!AskPlaylistName(main_->System(), main_->Window(), strings_, *playlists,
                         caption ? *caption : std::u16string(), u"", &name)) {
        return;
    }
    PlaylistFile* file = playlists->FindOrCreate(PLAYLIST_OWN, name);
    if (!file) return;
    KeyedList entries;
    // Starts from what the file already holds, so the marked songs are appended and nothing in it
    // is replaced.
    file->GetEntries(&entries);
    KeyedEntry e;
    for (std::size_t i = 0; edits_.Rows().GetEntry(i, &e); ++i) {
        // Only the path is passed on; the shown title stays behind, as TitleRows works titles out
        // anew on each Enter.
        if ((e.flags & kRowMarked) && e.value) entries.Add(u"", *e.value, 0);
    }
    file->SetEntries(entries);
    if (!file->Save()) {
        main_->ShowMessage(std::u16string(strings_.Text(kTextSaveFailed)),
                           std::u16string(strings_.Text(kTextDoneCaption)), MB_ICONEXCLAMATION);
    }
}

// The row's menu; the chosen item comes back as a command.
void PlaylistEditorView::ShowEntryMenu() {
    const LanguageModule* module = strings_.module();
    const MenuResource* menus = module ? module->Menu(kMenuMain) : nullptr;
    BrowserPanel* panel = main_->Browser();
    if (!menus || !panel) return;
    PopupMenu menu = PopupMenu::FromResource(*menus, kEntryMenu);
    // Set each time the menu opens, since the clipboard may have been filled or emptied since the
    // last one.
    menu.EnableItem(kCmdPaste, edits_.Clipboard().Count() > 0);
    TrackPopupMenu(main_->System(), menu, main_->Window(), panel->ContextPoint());
}

int PlaylistEditorView::OnKeyDown(uint32_t key, intptr_t data) {
    if (!CheckListKey(main_->Browser(), key, &keyWentDownHere_))
        return BrowserView::OnKeyDown(key, data);
    // Runs after CheckListKey has dealt with the key, so the menu follows the marks as they stand
    // afterwards.
    if (key == VK_RETURN || key == VK_LEFT || key == VK_RIGHT) MarkUpdate();
    return 1;
}

int PlaylistEditorView::OnKeyUp(uint32_t key, intptr_t data) {
    if (key == VK_ESCAPE) {
        // Back acts on release, and only if it was pressed here; otherwise letting go of the key
        // that closed another view would raise the discard question. The release is consumed
        // either way. The flag is cleared first because Discard waits in a message box.
        if (keyWentDownHere_) {
            keyWentDownHere_ = false;
            Discard();
        }
        return 1;
    }
    return BrowserView::OnKeyUp(key, data);
}

int PlaylistEditorView::OnCommand(uint32_t id, uint32_t code) {
    BrowserPanel* panel = main_->Browser();
    const int selection = panel ? panel->GetSelection() : 0;
    // A panel without a selection may report a negative row; it counts as row 0, since the cast
    // would make it a huge index.
    const std::size_t row = static_cast<std::size_t>(std::max(0, selection));
    switch (id) {
        case kCmdMarkAll:
        case kCmdUnmarkAll:
            edits_.MarkAll(id == kCmdMarkAll);
            break;
        case kCmdFlipMarks:
            edits_.FlipMarks();
            break;
        case kCmdInsert: {
            // The undo state has to be kept now, because the other view inserts straight into
            // edits_.
            edits_.KeepUndo();
            auto* selectionView =
                static_cast<SongSelectionView*>(main_->View(WORK_VIEW_SONG_SELECTION));
            // The insert position may be at most the row count, so an empty list takes its first
            // songs at 0.
            selectionView->SetTarget(&edits_, std::min(row, edits_.Rows().Count()));
            main_->SwitchToView(WORK_VIEW_SONG_SELECTION, true, 0, 0);
            return 1;
        }
        case kCmdCut:
            edits_.CutMarked();
            MenuRefresh();
            Reload(false);
            return 1;
        case kCmdCopy:
            edits_.CopyMarked();
            break;
        case kCmdPaste:
            // Gets the selection as the panel reports it, not the raised row. When nothing was
            // pasted, neither panel nor menu needs an update.
            if (!edits_.PasteAfter(selection)) return 0;
            // Keeps the scroll position, so the list does not jump away from the place of the
            // paste.
            Reload(true);
            MenuRefresh();
            return 1;
        case kCmdUndo:
            edits_.Undo();
            Reload(false);
            MenuRefresh();
            return 1;
        case kCmdToNewPlaylist:
            MarkedToNewPlaylist();
            return 1;
        case kCmdRemoveMarked:
            edits_.RemoveMarked();
            Reload(false);
            MenuRefresh();
            return 1;
        // Both work on the selected row alone, whatever rows are marked.
        case kCmdRemoveRow:
        case kCmdCutRow:
            if (id == kCmdRemoveRow) {
                edits_.RemoveRow(row);
            } else {
                edits_.CutRow(row);
            }
            Reload(false);
            MenuRefresh();
            return 1;
        case kCmdCopyRow:
            edits_.CopyRow(row);
            break;
        case kCommandClose:
            Save();
            return 1;
        case IDCANCEL:
            Discard();
            return 1;
        case kBrowserPanelId:
            // The panel reports through its own id, with the code telling what happened; other
            // codes are consumed without effect.
            if (code == LIST_PANEL_TAP) MarkUpdate();
            if (code == LIST_PANEL_TAP_AND_HOLD) ShowEntryMenu();
            return 1;
        default:
            return BrowserView::OnCommand(id, code);
    }
    // The commands that change marks or the clipboard only.
    if (panel) panel->Invalidate();
    MenuRefresh();
    return 1;
}

}  // namespace melodeck
