/*
 * Turns keys, taps and menu commands on the browse list into moves between library levels,
 * playlist changes and switches to other screens. A move hands the panel's selection and first row
 * to the library, then the panel reloads and UpdateLevel fits the menu bar, title and soft keys to
 * the new level. Commands that leave for another view save that position first, so that a later
 * Reload can restore it. Moving the selection inside a level needs only RefreshSoftKeys, since on
 * the playlists level the allowed commands depend on the selected row.
 */
#include "screens/BrowserViewHandler.h"

#include "library/PlaylistTracker.h"
#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "platform/window/PopupMenu.h"
#include "playback/PlaybackController.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "screens/PlaylistNameDialog.h"
#include "screens/ScreenHost.h"
#include "settings/Settings.h"
#include "settings/StringTable.h"

namespace melodeck {
namespace {

constexpr uint32_t kCmdAddToPlaylist = 142;
constexpr uint32_t kCmdEdit = 146;
constexpr uint32_t kCmdNowPlaying = 149;
constexpr uint32_t kCmdNewPlaylist = 2010;
constexpr uint32_t kCmdDeletePlaylist = 2011;
constexpr uint32_t kCmdRenamePlaylist = 2012;
constexpr uint32_t kCmdAddPlaylistTo = 2014;
constexpr uint32_t kCmdRingtone = 2027;
constexpr uint32_t kCmdSearch = 2032;

constexpr uint32_t kTextCaption = 215;
constexpr uint32_t kTextDeleteCaption = 242;
constexpr uint32_t kTextDeleteQuestion = 244;
constexpr uint32_t kTextFileMissing = 311;

// These pick a popup inside the kContextMenus resource and must agree with its order.
constexpr std::size_t kSongMenu = 4;
constexpr std::size_t kPlaylistMenu = 5;

// Separates the playlist kind from the other row flags: a disabled device playlist has 0x22, and
// the mask leaves 0x20.
constexpr uint32_t kPlaylistKindMask = 0x70;

}  // namespace

BrowserViewHandler::BrowserViewHandler(WindowSystem& system, const DeviceFileSystem& files,
                                       ScreenHost* host, BrowserPanel* panel, Settings* settings,
                                       StringTable& strings, LibraryManager* library)
    : system_(system),
      files_(files),
      host_(host),
      panel_(panel),
      settings_(settings),
      strings_(strings),
      library_(library) {}

// ---- levels ----

bool BrowserViewHandler::OpenSelected() {
    if (!library_->Select(panel_->GetSelection(), panel_->FirstVisible())) return false;
    panel_->Reload(true);
    // If another view is current by now, its menu bar and title must stay, and UpdateLevel would
    // replace them.
    if (host_->CurrentViewNumber() == WORK_VIEW_BROWSER) UpdateLevel();
    return true;
}

// On false the panel is left as it was, and OnKeyDown reports the key as not handled.
bool BrowserViewHandler::GoUp() {
    if (!library_->GoUp(panel_->GetSelection(), panel_->FirstVisible())) return false;
    ReloadAndUpdate();
    return true;
}

void BrowserViewHandler::GoToRoot() {
    library_->GoToRoot(panel_->GetSelection(), panel_->FirstVisible());
    ReloadAndUpdate();
}

// Must run before a switch to another view; otherwise Reload(true) would bring back an older
// position.
void BrowserViewHandler::SaveBrowsePosition() {
    library_->SetPosition(panel_->GetSelection(), panel_->FirstVisible());
}

void BrowserViewHandler::ReloadAndUpdate() {
    panel_->Reload(true);
    UpdateLevel();
}

// Mode 1 first moves the library to the list being played. Modes 1 and 2 restore the stored
// selection and first row; other modes reload without them.
void BrowserViewHandler::Enter(int mode) {
    if (mode == 1) library_->GoToPlayingList();
    panel_->Reload(mode == 1 || mode == 2);
    UpdateLevel();
}

void BrowserViewHandler::UpdateLevel() {
    const int32_t kind = library_->CurrentKind();
    MenuBar* bar = host_->CurrentMenuBar();
    // The level's kind doubles as the resource id of its menu bar, so moving between levels of one
    // kind keeps the bar and only a new kind creates another.
    if (!bar || bar->ResourceId() != static_cast<uint32_t>(kind)) {
        bar = host_->CreateMenuBar(static_cast<uint32_t>(kind));
    }
    // Below the root the back key is taken over for this screen; at the root a posted message asks
    // the main window to give it back.
    if (library_->CurrentDepth() > 0) {
        if (bar) bar->OverrideBackKey(true);
    } else {
        system_.PostMessage(host_->MainWindowHandle(), kMsgInternalAction, kActionRestoreBackKey,
                            0);
    }
    host_->SetTitle(library_->CurrentTitle());
    // Tap and hold is switched on for just the kinds that ShowContextMenu has a menu for; a new
    // menu there needs its kind added here.
    panel_->SetTapAndHold(kind == VIEW_SONG_LIST || kind == VIEW_PLAYLISTS ||
                          kind == VIEW_PLAYLIST_SONGS);
    // Comes last because a bar created above does not yet reflect the player or the selected row.
    RefreshSoftKeys();
}

// Sets the commands from the player's state, the level and the selected row, so it has to be
// called after each change of one of them.
void BrowserViewHandler::RefreshSoftKeys() {
    MenuBar* bar = host_->CurrentMenuBar();
    if (!bar) return;
    const int32_t kind = library_->CurrentKind();
    PlaybackController* player = library_->Player();
    const bool playable = player && player->HasPlayableSongs();
    switch (kind) {
        case VIEW_CATEGORY_LIST:
            bar->EnableSoftKey(0, playable);
            break;
        case VIEW_SONG_LIST:
        case VIEW_PLAYLIST_SONGS:
            bar->EnableMenuItem(kCmdNowPlaying, playable);
            if (settings_ && settings_->DisableSetRingtone()) bar->RemoveMenuItem(kCmdRingtone);
            // Here the question is about the playlist whose songs are shown, not about the
            // selected row, which is a song.
            if (kind == VIEW_PLAYLIST_SONGS) bar->ShowSoftKey(0, IsOwnPlaylistLevel());
            break;
        case VIEW_PLAYLISTS: {
            bar->EnableMenuItem(kCmdNowPlaying, playable);
            const bool own = IsOwnPlaylistRow(panel_->GetSelection());
            bar->EnableSoftKey(0, own);
            bar->EnableMenuItem(kCmdDeletePlaylist, own);
            bar->EnableMenuItem(kCmdRenamePlaylist, own);
            // An own playlist without songs carries the disabled flag: nothing to add.
            KeyedEntry entry;
            const bool hasSongs = panel_->SelectedItem(&entry) && !(entry.flags & kItemDisabled);
            bar->EnableMenuItem(kCmdAddPlaylistTo, hasSongs);
            break;
        }
        default:
            break;
    }
}

// ---- playlists ----

bool BrowserViewHandler::IsOwnPlaylistRow(int index) const {
    KeyedList* items = panel_->Items();
    KeyedEntry entry;
    // A negative index means that no row is selected, and it must be caught before the cast makes
    // it a huge number.
    if (!items || index < 0 || !items->GetEntry(static_cast<std::size_t>(index), &entry))
        return false;
    return (entry.flags & kPlaylistKindMask) == PLAYLIST_OWN;
}

// The songs of a playlist are shown: is that playlist one of the program's own?
bool BrowserViewHandler::IsOwnPlaylistLevel() const {
    // The song rows do not tell the playlist's kind, so it is read from the parent level, at the
    // row that was chosen to come here. At depth 2 that row is index[1]. Without a parent, or with
    // no row recorded, the answer is false.
    ContentView* view = library_->CurrentView();
    ContentView* parent = view ? view->Parent() : nullptr;
    const BrowsePathState& path = library_->CurrentPath();
    if (!parent || path.depth < 1) return false;
    KeyedEntry entry;
    const int32_t index = path.index[static_cast<std::size_t>(path.depth - 1)];
    if (index < 0 || !parent->Items().GetEntry(static_cast<std::size_t>(index), &entry))
        return false;
    return (entry.flags & kPlaylistKindMask) == PLAYLIST_OWN;
}

std::u16string BrowserViewHandler::SelectedKey() const {
    KeyedEntry entry;
    return panel_->SelectedItem(&entry) ? entry.key : std::u16string();
}

// The empty last argument is the name to start from; RenamePlaylist passes the present one
// instead. The views are marked stale whether or not a name was given, and before the reload, so
// that the list is built anew.
void BrowserViewHandler::NewPlaylist() {
    MenuBar* bar = host_->CurrentMenuBar();
    if (!settings_ || !library_->Playlists()) return;
    const std::u16string caption = bar ? bar->MenuItemText(kCmdNewPlaylist) : std::u16string();
    AskPlaylistName(system_, host_->MainWindowHandle(), strings_, *library_->Playlists(), caption,
                    u"");
    library_->MarkAllViewsStale();
    ReloadAndUpdate();
}

void BrowserViewHandler::RenamePlaylist() {
    MenuBar* bar = host_->CurrentMenuBar();
    const std::u16string old = SelectedKey();
    // An empty key also stands for no selection, so there is nothing to rename.
    if (!settings_ || !library_->Playlists() || old.empty()) return;
    if (!IsOwnPlaylistRow(panel_->GetSelection())) return;
    const std::u16string caption = bar ? bar->MenuItemText(kCmdRenamePlaylist) : std::u16string();
    AskPlaylistName(system_, host_->MainWindowHandle(), strings_, *library_->Playlists(), caption,
                    old);
    library_->MarkAllViewsStale();
    // Renaming leaves the level as it is, so the title and menu bar need no update.
    panel_->Reload(true);
}

void BrowserViewHandler::DeletePlaylist() {
    PlaylistManager* playlists = library_->Playlists();
    if (!settings_ || !playlists || !IsOwnPlaylistRow(panel_->GetSelection())) return;
    const std::u16string caption(strings_.Text(kTextDeleteCaption));
    const std::u16string question(strings_.Text(kTextDeleteQuestion));
    // Only a clear Yes deletes; No or a closed box leaves playlist and views untouched.
    if (MessageBox(system_, host_->MainWindowHandle(), question, caption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    (void)playlists->Delete(PLAYLIST_OWN, SelectedKey());  // gone already: the list is redrawn
    library_->MarkAllViewsStale();
    // When the last playlist has gone the root level is marked as well, since its own rows may
    // depend on there being playlists.
    if (playlists->Count() == 0 && library_->Root()) library_->Root()->MarkStale(false);
    panel_->Reload(true);
    // Another row may be selected after the reload, so the commands for own playlists are decided
    // again.
    RefreshSoftKeys();
}

void BrowserViewHandler::MakeRingtone() {
    KeyedEntry entry;
    if (!panel_->SelectedItem(&entry) || !entry.value) return;
    // The library can still list a song whose file has gone, so the file is looked for before the
    // ringtone screen opens.
    if (!files_.Exists(*entry.value)) {
        if (settings_) {
            const std::u16string caption(strings_.Text(kTextCaption));
            const std::u16string text(strings_.Text(kTextFileMissing));
            MessageBox(system_, host_->MainWindowHandle(), text, caption,
                       MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }
    host_->OpenRingtoneScreen(*entry.value);
}

// ---- input ----

KeyResult BrowserViewHandler::OnKeyDown(uint32_t key, intptr_t) {
    // Enter and Right count as handled even when nothing could be opened. Left and Escape do not
    // when there is no level to go up to, which leaves the key to the caller.
    switch (key) {
        case VK_RETURN:
        case VK_RIGHT:
            OpenSelected();
            return {true, true};
        case VK_ESCAPE:
        case VK_LEFT:
            if (!GoUp()) return {};
            return {true, true};
        case VK_UP:
        case VK_DOWN:
            key == VK_UP ? panel_->MoveUp() : panel_->MoveDown();
            // The new row may be a playlist of another kind, with other commands allowed.
            RefreshSoftKeys();
            return {true, false};
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            panel_->PageKey(key);
            RefreshSoftKeys();
            return {true, false};
        case '5':
            // Only a song list leads to the picker; on other levels the key is still used up here.
            if (library_->CurrentKind() == VIEW_SONG_LIST) {
                SaveBrowsePosition();
                host_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 0, 0);
            }
            return {true, false};
        default:
            return {};
    }
}

// Claims the release of the keys that open, move by one row or add to a playlist; the releases of
// Left, Escape and the paging keys are passed back unclaimed.
KeyResult BrowserViewHandler::OnKeyUp(uint32_t key, intptr_t) {
    switch (key) {
        case VK_RETURN:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case '5':
            return {true, false};
        default:
            return {};
    }
}

// False hands the command back to the caller. A known command returns true even when its
// conditions are not met and nothing happens.
bool BrowserViewHandler::OnCommand(uint32_t id, uint32_t code) {
    switch (id) {
        case kCmdAddToPlaylist:
            SaveBrowsePosition();
            host_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 0, 0);
            return true;
        case kCmdEdit: {
            SaveBrowsePosition();
            const int32_t kind = library_->CurrentKind();
            // The editor opens for an own playlist in two ways: from its row in the list of
            // playlists with 0, or from inside its songs with 3, so that the editor can tell them
            // apart.
            if (kind == VIEW_PLAYLISTS && IsOwnPlaylistRow(panel_->GetSelection())) {
                host_->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 0, 0);
            } else if (kind == VIEW_PLAYLIST_SONGS && IsOwnPlaylistLevel()) {
                host_->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 3, 0);
            }
            return true;
        }
        case kCmdNewPlaylist:
            NewPlaylist();
            return true;
        case kCmdDeletePlaylist:
            DeletePlaylist();
            return true;
        case kCmdRenamePlaylist:
            RenamePlaylist();
            return true;
        case kCmdAddPlaylistTo:
            SaveBrowsePosition();
            host_->SwitchToView(WORK_VIEW_PLAYLIST_PICKER, true, 2, 0);
            return true;
        case kCmdRingtone:
            MakeRingtone();
            return true;
        case kCmdSearch:
            SaveBrowsePosition();
            host_->SwitchToView(WORK_VIEW_SEARCH, true, 0, 0);
            return true;
        case kBrowserPanelId:
            switch (code) {
                case LIST_PANEL_TAP:
                    // A tap takes the same path as the Right key and acts on the selection, so the
                    // panel must have selected the tapped row before it sends this.
                    OnKeyDown(VK_RIGHT, 0);
                    panel_->Invalidate();
                    return true;
                case LIST_PANEL_TAP_AND_HOLD:
                    ShowContextMenu();
                    // Holding a row can change the selection, so the soft keys are set again once
                    // the menu call returns.
                    RefreshSoftKeys();
                    return true;
                case LIST_PANEL_STYLUS:
                    RefreshSoftKeys();
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void BrowserViewHandler::ShowContextMenu() {
    // Without settings the module stays null and the method returns below, which is why settings_
    // is used further down without another test.
    const LanguageModule* module = settings_ ? strings_.module() : nullptr;
    const MenuResource* menus = module ? module->Menu(kContextMenus) : nullptr;
    if (!menus) return;
    const int32_t kind = library_->CurrentKind();
    PopupMenu menu;
    if (kind == VIEW_SONG_LIST || kind == VIEW_PLAYLIST_SONGS) {
        menu = PopupMenu::FromResource(*menus, kSongMenu);
        if (settings_->DisableSetRingtone()) menu.RemoveItem(kCmdRingtone);
    } else if (kind == VIEW_PLAYLISTS) {
        menu = PopupMenu::FromResource(*menus, kPlaylistMenu);
        // The same rule as in RefreshSoftKeys; keep the two alike, or the popup and the menu bar
        // would offer different commands for one row.
        const bool own = IsOwnPlaylistRow(panel_->GetSelection());
        menu.EnableItem(kCmdDeletePlaylist, own);
        menu.EnableItem(kCmdRenamePlaylist, own);
    } else {
        return;
    }
    // The main window is the menu's owner, so the chosen id arrives there as a command and not at
    // the panel.
    TrackPopupMenu(system_, menu, host_->MainWindowHandle(), panel_->ContextPoint());
}

}  // namespace melodeck
