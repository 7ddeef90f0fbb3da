/*
 * Runs three screens: one picks a playlist to add songs to, one edits a playlist's rows, and one
 * ticks songs to insert into those rows. The picker adds straight to the chosen PlaylistFile. The
 * editor works on edits_, filled from the file's entries on entry, and writes them back in Save.
 * For an insertion it lends edits_ and a position to the song selection, which inserts the ticked
 * paths and returns with kEnterFromSelection, so that the editor keeps its rows instead of reading
 * the file again.
 */
#include "shell/EditViews.h"

#include <algorithm>
#include <vector>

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

// The bits of an entry's flags that hold the playlist's kind; they are compared with PLAYLIST_OWN
// after masking.
constexpr uint32_t kPlaylistKindMask = 0x70;
constexpr uint32_t kTextNewPlaylistRow = 213;
constexpr uint32_t kTextDoneCaption = 239;
constexpr uint32_t kTextAddedText = 240;
constexpr uint32_t kTextCannotChange = 322;
constexpr uint32_t kMenuMain = 120;
constexpr uint32_t kCmdNewPlaylist = 2010;
constexpr uint32_t kCmdChoose = 145;
constexpr uint32_t kCmdBack = 143;

// Editor.
constexpr int kEnterFromPlaylistSongs = 3;
constexpr int kEnterFromSelection = 4;
constexpr uint32_t kTextSaved = 309;
constexpr uint32_t kTextSaveFailed = 318;
constexpr uint32_t kTextChangedOnDisk = 320;
constexpr uint32_t kTextDiscardCaption = 245;  // also of the changed-on-disk question
constexpr uint32_t kTextDiscardText = 246;
constexpr uint32_t kMenuEditor = 141;
constexpr uint32_t kCmdMarkAll = 2000;
constexpr uint32_t kCmdUnmarkAll = 2001;
constexpr uint32_t kCmdFlipMarks = 2002;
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

// Song selection: the tick box of a row.
constexpr uint32_t kTickEmpty = 0x4;
constexpr uint32_t kTickDone = 0x8;
// Covers both states, so that clearing it removes the old tick and keeps the row's other flags.
constexpr uint32_t kTickMask = 0xC;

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
void Leave(MainWindow* main, WorkView* view, int mode = kEnterRestore) {
    WorkView* previous = view->Previous();
    if (previous) {
        main->SwitchWorkView(previous, false, mode, 0);
    } else {
        // The given mode only makes sense to the previous view, so the browser gets kEnterReload
        // here.
        main->SwitchToView(WORK_VIEW_BROWSER, false, kEnterReload, 0);
    }
}

// The keys both tick-box lists share: Enter, Left and Right tick the selected row, Up and
// Down move, Back is remembered for its release. False for any other key.
bool CheckListKey(BrowserPanel* panel, uint32_t key, bool* backWentDown) {
    // A listed key counts as taken even without a panel, which keeps it from the caller's
    // fallback.
    switch (key) {
        case VK_RETURN:
        case VK_LEFT:
        case VK_RIGHT:
            if (panel) {
                panel->ToggleCheck(panel->GetSelection());
                panel->Invalidate();
            }
            return true;
        // Only the press is noted. The editor and the song selection act on the release, and only
        // when this flag is set, so a release whose press went elsewhere does nothing.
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

}  // namespace

// The mode decides what AddTo will add: 1 the player's current song, 2 the playlist on the
// library's current row, any other value the song on that row. Row 0 of the list stands for a new
// playlist, then comes the playlist chosen last time if it still exists, then the other own
// playlists.
int PlaylistPickerView::Enter(int mode, intptr_t) {
    mode_ = mode;
    main_->ShowPanels(false);
    PlaylistManager* playlists = library_->Playlists();
    // The source playlist is kept by name and kind and looked up again in AddTo, where an empty
    // name means that nothing is added.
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
    // A remembered playlist that is gone is forgotten here, so that it is neither offered nor
    // compared with in the loop below.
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
            // Already listed above, so it must not appear twice.
            if (entry.key == remembered_) continue;
            // Keeps a playlist from being offered as the target of its own songs. The remembered
            // row is added without this test, which is why AddTo compares again.
            if (mode_ == 2 && sourceKind_ == PLAYLIST_OWN && entry.key == sourceName_) continue;
            rows_.Add(entry.key, entry.value, 0);
        }
    }
    EnterEditLook(main_, settings_, kPickerLook, &rows_);
    if (BrowserPanel* panel = main_->Browser()) {
        panel->SetTapAndHold(false);
        panel->SetFirstVisible(0);
        // Starts on the first existing playlist, so that Enter alone repeats the last choice when
        // it is remembered; with only the "new" row, that one is selected.
        panel->Select(rows_.Count() >= 2 ? 1 : 0);
    }
    return 1;
}

// Choose has already checked that the playlist manager exists; the mode 2 branch uses it without
// testing.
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
        // The source can be the target itself when it was the remembered row; appending a list to
        // itself is skipped.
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

// Turns the selected row into a playlist name, asking for one on row 0, and adds the songs to that
// playlist. A name dialog that is not confirmed, or a row that cannot be read, returns early and
// leaves the picker open.
void PlaylistPickerView::Choose() {
    PlaylistManager* playlists = library_->Playlists();
    BrowserPanel* panel = main_->Browser();
    if (!playlists || !panel) return;
    // Counted before FindOrCreate can make a playlist, for the comparison at the end.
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
        // Kept for the next Enter, also when the file turns out to be read-only.
        remembered_ = name;
        // Songs added to a file that cannot be written would never reach it: say so.
        if (target->IsReadOnly()) {
            main_->ShowMessage(std::u16string(settings_->Text(kTextCannotChange)),
                               std::u16string(settings_->Text(kTextDoneCaption)),
                               MB_ICONEXCLAMATION);
        } else {
            AddTo(*target);
            main_->ShowMessage(std::u16string(settings_->Text(kTextAddedText)),
                               std::u16string(settings_->Text(kTextDoneCaption)),
                               MB_ICONINFORMATION);
        }
    }
    Leave(main_, this);
    // Only the step from no playlist to some matters to the root view: 0 before and 1 now marks it
    // stale, 3 before and 4 now does not.
    if (before == 0 && playlists->Count() > 0) {
        if (ContentView* root = library_->Root()) root->MarkStale(false);
    }
}

int PlaylistPickerView::OnKeyDown(uint32_t key, intptr_t data) {
    switch (key) {
        case VK_RETURN:
            Choose();
            return 1;
        // The picker leaves on the press itself, unlike the two tick-box lists, which wait for the
        // release.
        case VK_ESCAPE:
            Leave(main_, this);
            return 0;
        // Taken without effect, so that BrowserView does not act on them while the picker is open.
        case VK_LEFT:
        case VK_RIGHT:
            return 1;
        case VK_UP:
        case VK_DOWN:
            if (BrowserPanel* panel = main_->Browser()) {
                key == VK_UP ? panel->MoveUp() : panel->MoveDown();
            }
            return 1;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            if (BrowserPanel* panel = main_->Browser()) panel->PageKey(key);
            return 1;
        default:
            return BrowserView::OnKeyDown(key, data);
    }
}

int PlaylistPickerView::OnCommand(uint32_t id, uint32_t code) {
    if (id == kCmdChoose || (id == kBrowserPanelId && code == LIST_PANEL_TAP)) {
        Choose();
        return 1;
    }
    if (id == kCmdBack || id == IDCANCEL) {
        // Without a previous view the command is taken but the picker stays, whereas Escape would
        // go to the browser.
        if (Previous()) Leave(main_, this);
        return 1;
    }
    return 0;
}

// Each mode except kEnterFromSelection starts afresh: it finds the playlist's name, refreshes the
// file and fills edits_ from it. Coming back from the song selection must skip that, because
// edits_ then holds the unsaved rows and the songs just inserted.
int PlaylistEditorView::Enter(int mode, intptr_t) {
    main_->ShowPanels(false);
    BrowserPanel* panel = main_->Browser();
    PlaylistManager* playlists = library_->Playlists();
    if (panel) panel->SetTapAndHold(true);
    if (mode != kEnterFromSelection) {
        KeyedEntry item;
        bool found = false;
        if (mode == kEnterFromPlaylistSongs) {
            // The playlist whose songs the browser shows: its row one level up.
            ContentView* view = library_->CurrentView();
            ContentView* parent = view ? view->Parent() : nullptr;
            const BrowsePathState& path = library_->CurrentPath();
            if (parent && path.depth >= 1) {
                // At depth 2 the playlist's row is index[1]. The depth test keeps the subscript
                // from going below 0, and a negative index is refused before the cast would turn
                // it into a huge one.
                const int32_t index = path.index[static_cast<std::size_t>(path.depth - 1)];
                found =
                    index >= 0 && parent->Items().GetEntry(static_cast<std::size_t>(index), &item);
            }
        } else if (KeyedList* items = library_->CurrentItems()) {
            found = items->GetEntry(static_cast<std::size_t>(library_->Index()), &item);
        }
        // When no row was found the name is empty, no file is looked up, and the editor starts
        // without rows.
        name_ = found ? item.key : std::u16string();
        KeyedList entries;
        PlaylistFile* file =
            playlists && !name_.empty() ? playlists->FindOrCreate(PLAYLIST_OWN, name_) : nullptr;
        if (file) {
            file->Refresh();
            file->GetEntries(&entries);
        }
        // The editor gets a snapshot of a local list, so changes to its rows do not reach the file
        // before Save.
        edits_.Start(entries.Snapshot());
    }
    questionOpen_ = false;
    TitleRows();
    if (MenuBar* bar = main_->CreateMenuBar(kEditorLook.menuBar)) {
        // TitleRows has just cleared the marks, so the commands that need marked rows start
        // disabled, along with Paste and Undo.
        for (uint32_t id :
             {kCmdToNewPlaylist, kCmdPaste, kCmdRemoveMarked, kCmdCut, kCmdCopy, kCmdUndo}) {
            bar->EnableMenuItem(id, false);
        }
        bar->OverrideBackKey(true);
    }
    main_->SetTitle(std::u16string(settings_->Text(kEditorLook.titleId)) + u" " + name_);
    if (panel) {
        panel->SetItems(&edits_.Rows(), kEditorLook.panelMode);
        panel->SetFirstVisible(0);
        panel->Select(0);
        panel->Invalidate();
    }
    // After an insertion Undo or Paste may be possible, so the items disabled above are set again
    // from the state of edits_.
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
        // The same object serves each row; without clearing it, a song that has no title could
        // show the one of the row before.
        info.Clear();
        std::u16string shown;
        if (library_->GetSongInfo(path, &info) && !info.title.empty()) {
            shown = info.title;
        } else {
            // The name starts after the last backslash, or at 0 when there is none. For
            // "\Music\Song.one.mp3" the last backslash is at 6, so the name is "Song.one.mp3", and
            // cutting at the last dot leaves "Song.one".
            shown = path.substr(path.find_last_of(u'\\') == std::u16string::npos
                                    ? 0
                                    : path.find_last_of(u'\\') + 1);
            const std::size_t dot = shown.find_last_of(u'.');
            if (dot != std::u16string::npos) shown.resize(dot);
        }
        // Replaces the shown text and clears the flags. The row's value has to remain its path,
        // because MarkedToNewPlaylist and the next TitleRows read it from there.
        rows.SetEntry(i, shown, std::nullopt, 0);
    }
}

// Derives the state of the edit commands from edits_: Paste needs a filled clipboard, the four
// commands on marked rows need a mark, and Undo needs a kept state. To be called after a command
// that changes rows, marks or the clipboard.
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

// The lighter refresh after the user ticks a row. It switches Undo off without asking edits_ and
// leaves Paste alone, since a tick does not change the clipboard.
void PlaylistEditorView::MarkUpdate() {
    MenuBar* bar = main_->CurrentMenuBar();
    if (!bar) return;
    const bool marked = edits_.AnyMarked();
    bar->EnableMenuItem(kCmdUndo, false);
    for (uint32_t id : {kCmdCut, kCmdCopy, kCmdToNewPlaylist, kCmdRemoveMarked}) {
        bar->EnableMenuItem(id, marked);
    }
}

// Gives the panel the rows again after their number changed. The selection and the first visible
// row are read before SetItems so that they can be restored afterwards.
void PlaylistEditorView::Reload(bool keepPosition) {
    BrowserPanel* panel = main_->Browser();
    if (!panel) return;
    const int selection = panel->GetSelection();
    const int first = panel->FirstVisible();
    panel->SetItems(&edits_.Rows(), kEditorLook.panelMode);
    const int count = static_cast<int>(edits_.Rows().Count());
    if (keepPosition) panel->SetFirstVisible(first);
    // Keeps the selection inside the list: with row 4 selected and 3 rows left it becomes 2. An
    // empty list gives min(selection, -1), which max raises to 0.
    panel->Select(std::max(0, std::min(selection, count - 1)));
    panel->Invalidate();
}

// A failed write leaves the playlist as it was and the editor open with the user's rows.
// A file that another program changed or deleted since it was read is replaced (or made
// again) only when the user says so; otherwise the editor stays with the user's rows.
void PlaylistEditorView::Save() {
    PlaylistManager* playlists = library_->Playlists();
    PlaylistFile* file = playlists ? playlists->FindOrCreate(PLAYLIST_OWN, name_) : nullptr;
    // Asked before SetEntries, so that declining leaves both the file's entries and the editor's
    // rows untouched.
    if (file && file->ChangedOnDisk() &&
        MessageBox(main_->System(), main_->Window(), settings_->Text(kTextChangedOnDisk),
                   settings_->Text(kTextDiscardCaption), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    if (file) {
        // SetEntries changes the file object before anything is written, so the old entries are
        // kept to put them back if the write fails.
        KeyedList before;
        file->GetEntries(&before);
        file->SetEntries(edits_.Rows());
        if (!file->Save()) {
            file->SetEntries(before);
            main_->ShowMessage(std::u16string(settings_->Text(kTextSaveFailed)),
                               std::u16string(settings_->Text(kTextDoneCaption)),
                               MB_ICONEXCLAMATION);
            return;
        }
        // Views of the library may still show the playlist's former songs.
        library_->MarkAllViewsStale();
    }
    main_->ShowMessage(std::u16string(settings_->Text(kTextSaved)),
                       std::u16string(settings_->Text(kTextDoneCaption)), MB_ICONINFORMATION);
    Leave(main_, this);
}

void PlaylistEditorView::Discard() {
    // Another cancel can arrive while the message box waits for its answer; the flag keeps it from
    // opening a second question.
    if (questionOpen_) return;
    questionOpen_ = true;
    const int answer =
        MessageBox(main_->System(), main_->Window(), settings_->Text(kTextDiscardText),
                   settings_->Text(kTextDiscardCaption), MB_YESNO | MB_ICONQUESTION);
    questionOpen_ = false;
    // The edits are simply left behind: the next fresh Enter calls Start with the file's entries
    // again.
    if (answer == IDYES) Leave(main_, this);
}

// Adds the marked rows to a playlist the user names and saves that file at once, independently of
// Save. The editor's own rows and marks stay as they are.
void PlaylistEditorView::MarkedToNewPlaylist() {
    PlaylistManager* playlists = library_->Playlists();
    if (!playlists) return;
    const std::u16string* caption =
        settings_->Module() ? settings_->Module()->MenuItemText(kMenuEditor, kCmdToNewPlaylist)
                            : nullptr;
    std::u16string name;
    if (!AskPlaylistName(main_->System(), main_->Window(), *settings_, *playlists,
                         caption ? *caption : std::u16string(), u"", &name)) {
        return;
    }
    PlaylistFile* file = playlists->FindOrCreate(PLAYLIST_OWN, name);
    if (!file) return;
    KeyedList entries;
    // The marked songs go after the entries the file already has, because FindOrCreate may return
    // an existing playlist.
    file->GetEntries(&entries);
    KeyedEntry e;
    for (std::size_t i = 0; edits_.Rows().GetEntry(i, &e); ++i) {
        // Only the path is passed on; the row's key is the text that TitleRows made for display.
        if ((e.flags & kRowMarked) && e.value) entries.Add(u"", *e.value, 0);
    }
    file->SetEntries(entries);
    file->Save();
}

// The row's menu; the chosen item comes back as a command.
void PlaylistEditorView::ShowEntryMenu() {
    const LanguageModule* module = settings_->Module();
    const MenuResource* menus = module ? module->Menu(kMenuMain) : nullptr;
    BrowserPanel* panel = main_->Browser();
    if (!menus || !panel) return;
    PopupMenu menu = PopupMenu::FromResource(*menus, kEntryMenu);
    // The menu is built anew from the resource on each call, so the state that MenuRefresh gave
    // the menu bar has to be applied here as well.
    menu.EnableItem(kCmdPaste, edits_.Clipboard().Count() > 0);
    TrackPopupMenu(main_->System(), menu, main_->Window(), panel->ContextPoint());
}

int PlaylistEditorView::OnKeyDown(uint32_t key, intptr_t data) {
    if (!CheckListKey(main_->Browser(), key, &keyWentDownHere_))
        return BrowserView::OnKeyDown(key, data);
    // These three keys toggle a mark, which decides whether the commands on marked rows are
    // available; the moving keys change no mark.
    if (key == VK_RETURN || key == VK_LEFT || key == VK_RIGHT) MarkUpdate();
    return 1;
}

int PlaylistEditorView::OnKeyUp(uint32_t key, intptr_t data) {
    if (key == VK_ESCAPE) {
        if (keyWentDownHere_) {
            // Cleared before Discard, which does not return until its question is answered.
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
    // Row commands treat a negative selection as row 0, while PasteAfter below gets the selection
    // unchanged.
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
            // The state is kept before the other view inserts through the pointer, so that Undo
            // can go back to the rows as they were before.
            edits_.KeepUndo();
            auto* selectionView =
                static_cast<SongSelectionView*>(main_->View(WORK_VIEW_SONG_SELECTION));
            // The songs go in at the selected row. In an empty list the row is 0 and the count is
            // 0, so they go in at the start.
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
            // When nothing was pasted the rows are unchanged, so neither the panel nor the menu is
            // refreshed.
            if (!edits_.PasteAfter(selection)) return 0;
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
        // Closing by this command saves, whereas IDCANCEL and the Escape key ask whether to drop
        // the edits.
        case kCommandClose:
            Save();
            return 1;
        case IDCANCEL:
            Discard();
            return 1;
        case kBrowserPanelId:
            // The tick itself is not toggled here; only the commands that depend on marks are
            // brought up to date.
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

// Rebuilds the list on each entry, so ticks from an earlier visit do not come back. The rows are
// copies, and ticking them leaves the library's own song list unchanged.
int SongSelectionView::Enter(int, intptr_t) {
    rows_.Clear();
    if (KeyedList* all = library_->AllSongsItems()) {
        for (const KeyedEntry& e : all->Snapshot()) {
            // Drops an old tick and sets the empty box: flags 0x1A become 0x12 without the tick
            // bits and then 0x16.
            rows_.Add(e.key, e.value, (e.flags & ~kTickMask) | kTickEmpty);
        }
    }
    EnterEditLook(main_, settings_, kSelectionLook, &rows_);
    if (BrowserPanel* panel = main_->Browser()) {
        panel->SetFirstVisible(0);
        panel->Select(0);
    }
    return 1;
}

void SongSelectionView::Return() {
    // The mode tells the editor to keep name_ and edits_; another one would make it read the
    // playlist from the file and lose the insertion.
    Leave(main_, this, kEnterFromSelection);
}

int SongSelectionView::OnKeyDown(uint32_t key, intptr_t) {
    // Keys outside the shared set are reported as not handled and are not offered to the base
    // view.
    return CheckListKey(main_->Browser(), key, &keyWentDownHere_) ? 1 : 0;
}

int SongSelectionView::OnKeyUp(uint32_t key, intptr_t data) {
    if (key == VK_ESCAPE) {
        if (keyWentDownHere_) {
            keyWentDownHere_ = false;
            // Leaves as IDCANCEL does, without inserting the ticked songs.
            Return();
        }
        return 1;
    }
    return WorkView::OnKeyUp(key, data);
}

int SongSelectionView::OnCommand(uint32_t id, uint32_t) {
    const std::size_t n = rows_.Count();
    uint32_t flags = 0;
    switch (id) {
        case IDOK: {
            std::vector<std::u16string> paths;
            KeyedEntry e;
            for (std::size_t i = 0; rows_.GetEntry(i, &e); ++i) {
                // Paths are collected in list order, not in the order of ticking, and a row
                // without a path is passed over.
                if ((e.flags & kTickDone) && e.value) paths.push_back(*e.value);
            }
            // Must come before Return, because the editor's Enter gives titles to the rows, and
            // the new ones arrive as bare paths.
            if (target_) target_->Insert(position_, paths);
            Return();
            return 1;
        }
        case IDCANCEL:
            Return();
            return 1;
        case kCmdMarkAll:
        case kCmdUnmarkAll:
        case kCmdFlipMarks:
            for (std::size_t i = 0; i < n && rows_.Get(i, nullptr, nullptr, &flags); ++i) {
                // Flipping swaps the two bits: 0x8 ^ 0xC is 0x4, and 0x4 ^ 0xC is 0x8. It needs
                // exactly one of them set, which Enter provides.
                const uint32_t tick = id == kCmdMarkAll     ? kTickDone
                                      : id == kCmdUnmarkAll ? kTickEmpty
                                                            : (flags & kTickMask) ^ kTickMask;
                // Clears both tick bits before setting the new state, so that a row does not end
                // up with both and its other flags survive.
                rows_.SetFlags(i, std::nullopt, (flags & ~kTickMask) | tick);
            }
            if (BrowserPanel* panel = main_->Browser()) panel->Invalidate();
            return 1;
        default:
            return 0;
    }
}

}  // namespace melodeck
