/*
 * Adds music to an own playlist that the user picks from a list or names on the spot. Enter builds
 * rows_ with the "new playlist" row first, then the playlist used last, then the other own ones;
 * Choose relies on that order, taking row 0 as a request for a name and any other row's text as
 * the target. AddTo then decides by mode_ what is added: 1 the current song of the player, 2 a
 * whole playlist, otherwise the song selected in the browser.
 */
#include "shell/PlaylistPickerView.h"

#include "library/PlaylistTracker.h"
#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/Messages.h"
#include "playback/PlaybackController.h"
#include "playlists/PlaylistFile.h"
#include "playlists/PlaylistManager.h"
#include "screens/BrowserPanel.h"
#include "screens/PlaylistNameDialog.h"
#include "settings/StringTable.h"
#include "shell/EditViewSteps.h"
#include "shell/MainWindow.h"

namespace melodeck {
namespace {

constexpr EditViewLook kPickerLook{124, 214, BROWSER_MODE_PICKER};

// The kind sits in bits 4 to 6 of an entry's flags and is compared without shifting.
constexpr uint32_t kPlaylistKindMask = 0x70;
constexpr uint32_t kTextNewPlaylistRow = 213;
constexpr uint32_t kTextAddedText = 240;
constexpr uint32_t kTextCannotChange = 322;
constexpr uint32_t kCmdNewPlaylist = 2010;
constexpr uint32_t kCmdChoose = 145;
constexpr uint32_t kCmdBack = 143;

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
            // An empty source name makes AddTo add nothing; without this the source of an earlier
            // visit would be used again.
            sourceName_.clear();
            sourceKind_ = 0;
        }
    }
    rows_.Clear();
    rows_.Add(strings_.Text(kTextNewPlaylistRow), std::nullopt, 0);
    if (playlists && !remembered_.empty() && playlists->Exists(remembered_)) {
        rows_.Add(remembered_, std::nullopt, 0);
    } else {
        // The remembered playlist may have been deleted since the last visit; it is forgotten so
        // that its name is not offered.
        remembered_.clear();
    }
    if (playlists) {
        KeyedList all;
        playlists->ListAll(&all);
        KeyedEntry entry;
        for (std::size_t i = 0; all.GetEntry(i, &entry); ++i) {
            if ((entry.flags & kPlaylistKindMask) != PLAYLIST_OWN) continue;
            if (entry.key == remembered_) continue;
            // The source is recognised by kind and name together, so an own playlist that merely
            // shares its name with a source of another kind is still listed.
            if (mode_ == 2 && sourceKind_ == PLAYLIST_OWN && entry.key == sourceName_) continue;
            rows_.Add(entry.key, entry.value, 0);
        }
    }
    EnterEditLook(main_, strings_, kPickerLook, &rows_);
    if (BrowserPanel* panel = main_->Browser()) {
        panel->SetTapAndHold(false);
        panel->SetFirstVisible(0);
        // Row 1 is the playlist used last, if there is one, so Return alone picks it again. With
        // no playlist to offer only row 0 exists and is selected.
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
        // The remembered row is listed without a check against the source, so both can be the same
        // playlist; appending is skipped then.
        if (source && source != &target) target.AppendPlaylist(*source);
    } else {
        KeyedEntry chosen;
        KeyedList* items = library_->CurrentItems();
        // An entry without a path is not a song that could be added, so the target stays
        // unchanged.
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
    // Taken before FindOrCreate, which may make the first playlist; the end of the method compares
    // against it.
    const int before = playlists->Count();
    std::u16string name;
    const int row = panel->GetSelection();
    if (row == 0) {
        const std::u16string* caption =
            strings_.module() ? strings_.module()->MenuItemText(kMenuMain, kCmdNewPlaylist)
                              : nullptr;
        if (!AskPlaylistName(main_->System(), main_->Window(), strings_, *playlists,
                             caption ? *caption : std::u16string(), u"", &name)) {
            // Leaving the name dialog without a name keeps the picker open, so another row can be
            // chosen.
            return;
        }
    } else if (!rows_.Get(static_cast<std::size_t>(row), &name)) {
        return;
    }
    PlaylistFile* target = playlists->FindOrCreate(PLAYLIST_OWN, name);
    if (target) {
        remembered_ = name;
        // Songs added to a file that cannot be written would never reach it: say so.
        if (target->IsReadOnly()) {
            main_->ShowMessage(std::u16string(strings_.Text(kTextCannotChange)),
                               std::u16string(strings_.Text(kTextDoneCaption)), MB_ICONEXCLAMATION);
        } else {
            AddTo(*target);
            main_->ShowMessage(std::u16string(strings_.Text(kTextAddedText)),
                               std::u16string(strings_.Text(kTextDoneCaption)), MB_ICONINFORMATION);
        }
    }
    LeaveEditView(main_, this);
    // Only the step from no playlists to some marks the root view stale; going from 3 to 4 does
    // not.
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
            LeaveEditView(main_, this);
            return 0;
        // Consumed without effect, so that the base view does not act on them while the picker is
        // open.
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
        // The command counts as handled even when there is no previous view to return to.
        if (Previous()) LeaveEditView(main_, this);
        return 1;
    }
    // Other commands end here and are not passed to the base view, unlike unknown keys.
    return 0;
}

}  // namespace melodeck
