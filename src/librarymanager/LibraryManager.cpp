/*
 * Builds the library's parts in dependency order, keeps the browse position in step with the view
 * tree, and hands song lists to the player. `current_` holds an index and a scroll position per
 * level plus filters by column, and `currentView_` is the view it leads to, so a move between
 * levels changes both. Select works on rows already read, and stores the chosen item's filter
 * before stepping down. When a list becomes the queue, its refresh stamp is kept in
 * `playingStamp_`, so that a later choice in the same unchanged list only jumps within the queue.
 * `playingSource_` is the separate path back to the playing list.
 */
#include "librarymanager/LibraryManager.h"

#include <algorithm>
#include <mutex>

#include "containers/StringList.h"
#include "library/DeviceSongInfoReader.h"
#include "library/LibraryDatabase.h"
#include "librarymanager/BrowseTree.h"
#include "librarymanager/LibrarySettings.h"
#include "platform/clock/Clock.h"
#include "playback/PlaybackController.h"
#include "playlists/PlaylistManager.h"
#include "settings/Settings.h"
#include "settings/StringTable.h"

namespace melodeck {

LibraryManager::LibraryManager(LibraryManagerHost* mainWindow, Settings* settings,
                               const DeviceFileSystem& files, Clock& clock,
                               MediaPlayerFactory media)
    : LibraryManager(mainWindow, settings, files, clock, std::move(media), Options{}) {}

LibraryManager::LibraryManager(LibraryManagerHost* mainWindow, Settings* settings,
                               const DeviceFileSystem& files, Clock& clock,
                               MediaPlayerFactory media, Options options)
    : EventSource(1), host_(mainWindow), settings_(settings), files_(files), clock_(clock) {
    // A failure leaves one of two states: without settings no part is built; when the database
    // does not open, the parts exist but the listener and the player's settings are not attached.
    ready_ = Construct(std::move(media), options);
}

bool LibraryManager::Construct(MediaPlayerFactory media, const Options& options) {
    if (!settings_) return false;
    player_ = std::make_unique<PlaybackController>(files_, clock_, std::move(media));
    playlists_ = std::make_unique<PlaylistManager>(files_, settings_->PlaylistsFolder());
    SongInfoReader* reader = options.reader;
    if (!reader) {
        ownReader_ = std::make_unique<DeviceSongInfoReader>(files_);
        reader = ownReader_.get();
    }
    LibraryConfig config = LibraryConfigFrom(*settings_);
    config.collationLocale = options.collationLocale;
    database_ = std::make_unique<LibraryDatabase>(files_, clock_, config, reader);
    // The playlists sort through a plain pointer to the database, so the database must outlive
    // them; the destructor resets `playlists_` first.
    playlists_->SetListOrder([db = database_.get()](KeyedList* list) { db->SortForDisplay(list); });

    root_ = BuildBrowseTree([texts = options.texts](int id) {
        return texts ? std::u16string(texts->Text(static_cast<uint32_t>(id))) : std::u16string();
    });
    root_->SetSources(database_.get(), playlists_.get(), &clock_);
    // The root stays current until Restore runs, even when the path read from the settings below
    // is deeper.
    currentView_ = root_.get();
    allSongsView_ = root_->ChildFor(0);

    settings_->GetBrowsePath(&current_);
    settings_->GetPlayingSourcePath(&playingSource_);

    if (!database_->Open(this, playlists_.get())) return false;
    database_->AttachListener(this);
    player_->SetStateReport(options.report);
    player_->AttachSettings(this, settings_);
    return true;
}

LibraryManager::~LibraryManager() {
    if (database_) {
        // Detaching before Stop keeps reports of the ending worker from being forwarded out of an
        // object that is being destroyed. Stop() does it the other way round, so there they still
        // reach the listener.
        database_->DetachListener(this);
        database_->Stop();
    }
    if (settings_) {
        settings_->SetBrowsePath(current_);
        settings_->SetPlayingSourcePath(playingSource_);
    }
    // The playlists go before the database their sort order points to. The tree outlives both, so
    // a stale mark made while the database closes still finds its views, and the two plain view
    // pointers are cleared before the tree that owns them.
    playlists_.reset();
    database_.reset();  // saves every table's cache as it closes
    currentView_ = nullptr;
    allSongsView_ = nullptr;
    root_.reset();
    player_.reset();
}

void LibraryManager::StartUpdate() {
    if (!database_) return;
    // The scan is requested before the worker is started, so the request is already in place when
    // it begins.
    database_->RequestDeviceScan();
    database_->Start();
}

void LibraryManager::Stop() {
    if (!database_) return;
    database_->Stop();
    database_->DetachListener(this);
}

void LibraryManager::SaveCaches() {
    if (database_) (void)database_->SaveCaches();  // the playlists are saved all the same
    if (playlists_) playlists_->SaveAll();
}

void LibraryManager::OnEvent(EventSource*, uint32_t code, uintptr_t, void*) {
    // Only the code is passed on; the database's parameter and data are dropped.
    Notify(code);
}

void LibraryManager::MarkAllViewsStale() {
    if (root_) root_->MarkStale(true);
}

void LibraryManager::MarkAllSongsViewsStale() {
    if (allSongsView_) allSongsView_->MarkStale(true);
}

void LibraryManager::ReloadPlayerPlaylist() {
    if (player_) player_->ReloadPlayerPlaylist();
}

int LibraryManager::GetSongInfo(std::u16string_view path, SongInfo* info) {
    return database_ && database_->GetSongInfo(path, info) ? 1 : 0;
}

// ---- browse ----

KeyedList* LibraryManager::CurrentItems() {
    if (!currentView_) return nullptr;
    // Refresh takes the filters chosen on the way down from `current_`. The list returned belongs
    // to the view, so callers must not keep it beyond the manager.
    currentView_->Refresh(current_);
    return &currentView_->Items();
}

KeyedList* LibraryManager::AllSongsItems() {
    if (!allSongsView_) return nullptr;
    allSongsView_->Refresh(current_);
    return &allSongsView_->Items();
}

int32_t LibraryManager::CurrentKind() const {
    return currentView_ ? currentView_->Kind() : 0;
}
int32_t LibraryManager::CurrentDepth() const {
    return currentView_ ? currentView_->Depth() : 0;
}

std::u16string LibraryManager::CurrentTitle() const {
    return currentView_ ? currentView_->Title() : std::u16string();
}

int LibraryManager::ItemCount(bool refresh) {
    if (!currentView_) return 0;
    // Without a refresh the count is that of the rows last read, which may be out of date.
    if (refresh) currentView_->Refresh(current_);
    return static_cast<int>(currentView_->Items().Count());
}

int32_t LibraryManager::Index() const {
    // The depth is used directly as a subscript, so it must be a valid level; Restore brings a
    // saved depth into range.
    return current_.index[static_cast<std::size_t>(current_.depth)];
}

int32_t LibraryManager::ViewIndex() const {
    return current_.viewIndex[static_cast<std::size_t>(current_.depth)];
}

void LibraryManager::SetPosition(int32_t index, int32_t viewIndex) {
    current_.index[static_cast<std::size_t>(current_.depth)] = index;
    current_.viewIndex[static_cast<std::size_t>(current_.depth)] = viewIndex;
}

bool LibraryManager::GoUp(int32_t index, int32_t viewIndex) {
    // The position is stored at the level being left, before the depth changes. The parent's own
    // index is untouched and still points at the item that was opened. At the root the position is
    // stored too, though the result is false.
    SetPosition(index, viewIndex);
    if (!currentView_ || !currentView_->Parent()) return false;
    currentView_ = currentView_->Parent();
    current_.depth = currentView_->Depth();
    return true;
}

void LibraryManager::GoToRoot(int32_t index, int32_t viewIndex) {
    SetPosition(index, viewIndex);
    currentView_ = root_.get();
    current_.depth = 0;
}

// Walks down the saved path. A level whose item no longer exists (a category with fewer
// items now) leads nowhere, and the root becomes current.
void LibraryManager::Restore() {
    if (!root_) return;
    const int depth = std::clamp(current_.depth, 0, BrowsePathState::kLevels - 1);
    ContentView* view = root_.get();
    // Each index above the target level must name a child view and a row that exists. With depth 2
    // and indices 1 and 40, row 1 of the root is checked first, then row 40 of the view below it;
    // if that view has only 30 rows, the root becomes current. The row at the target level itself
    // is not checked.
    for (int l = 0; l < depth; ++l) {
        const int32_t index = current_.index[static_cast<std::size_t>(l)];
        ContentView* child = view->ChildFor(index);
        if (child) {
            // The row count is only meaningful after a refresh, which uses the filters saved with
            // the path.
            view->Refresh(current_);
            if (index < 0 || static_cast<std::size_t>(index) >= view->Items().Count()) {
                child = nullptr;
            }
        }
        if (!child) {
            currentView_ = root_.get();
            current_.depth = 0;
            return;
        }
        view = child;
    }
    currentView_ = view;
    current_.depth = view->Depth();
}

bool LibraryManager::Select(int32_t index, int32_t viewIndex) {
    if (!currentView_) return false;
    const auto d = static_cast<std::size_t>(current_.depth);
    // A different item makes the remembered positions below it meaningless, so they are zeroed.
    // Choosing the same item again keeps them, and the lower level reopens where it was left.
    if (current_.index[d] != index) {
        current_.index[d] = index;
        current_.viewIndex[d] = viewIndex;
        for (std::size_t l = d + 1; l < BrowsePathState::kLevels; ++l) {
            current_.index[l] = 0;
            current_.viewIndex[l] = 0;
        }
    }
    ContentView* view = currentView_;
    // A child view means the row opens a further level; without one the row can only be a song.
    // The entry is read from the rows at hand, so the caller must have refreshed the view.
    if (ContentView* child = view->ChildFor(index)) {
        KeyedEntry item;
        if (index < 0 || !view->Items().GetEntry(static_cast<std::size_t>(index), &item) ||
            (item.flags & kItemDisabled)) {
            return false;
        }
        const ContentQuery& q = view->Query();
        // A playlist is filtered by its entry's value, other categories by the key. An entry
        // flagged unknown stores an empty filter instead of its key.
        if (q.displayColumn == COLUMN_PLAYLIST) {
            current_.filter[COLUMN_PLAYLIST] = item.value.value_or(u"");
        } else if (q.hasQuery) {
            current_.filter[static_cast<std::size_t>(q.displayColumn)] =
                (item.flags & kItemUnknown) ? std::u16string() : item.key;
            // An album of a name that several owners' albums have is the chosen owner's.
            if (q.displayColumn == COLUMN_ALBUM) {
                // Three cases: an entry without the owner flag clears any owner left from an
                // earlier choice; a flagged one with a value stores that owner; a flagged one
                // without stores `kNoOwnerFilter`, which keeps "no owner" apart from "any owner".
                current_.filter[COLUMN_ALBUM_OWNER] = !(item.flags & kEntryOwner) ? std::u16string()
                                                      : item.value && !item.value->empty()
                                                          ? *item.value
                                                          : std::u16string(kNoOwnerFilter);
            }
        }
        currentView_ = child;
        current_.depth = child->Depth();
        return true;
    }
    if (view->Query().displayColumn != COLUMN_TITLE) return false;
    playingSource_ = current_;
    // Equal stamps mean the queue was made from these very rows, so the row number is also the
    // queue index and the queue need not be rebuilt.
    if (playingStamp_ == view->RefreshStamp() && player_->HasPlayableSongs()) {
        if (!player_->PlayIndex(index, true)) return false;
        if (host_) host_->ShowPlayerScreen();
        return true;
    }
    if (!HandToPlayer(view, index, view->Class() == VIEW_CLASS_PLAYLIST_SONGS)) return false;
    if (host_) host_->ShowPlayerScreen();
    return true;
}

// Hands the view's songs to the player as the new queue and starts entry `index`.
bool LibraryManager::HandToPlayer(ContentView* view, int32_t index, bool check) {
    // The count is only a starting capacity, at least 1 for an empty view; the paths are collected
    // under the lock below.
    StringList paths(TextStorage::Pooled, std::max<std::size_t>(view->Items().Count(), 1));
    {
        KeyedList& items = view->Items();
        // Reset and Next move a position kept in the list, so the lock is held for the whole walk.
        std::lock_guard lock(items.UserLock());
        items.Reset();
        std::u16string key, value;
        uint32_t flags = 0;
        while (items.Next(&key, &value, &flags)) paths.Add(value);
    }
    if (paths.Count() == 0 || !player_->SetQueue(&paths, check)) return false;
    player_->PlayIndex(index, true);
    // Recorded only once the player has taken the queue; a refused list leaves the earlier stamp
    // in force.
    playingStamp_ = view->RefreshStamp();
    return true;
}

bool LibraryManager::PlayAll(bool switchToPlayer) {
    if (!allSongsView_) return false;
    // The source path is written by hand, because this can be started from any level: depth 1,
    // below the root row that holds the all-songs view. The browse path stays where it is.
    playingSource_.depth = 1;
    playingSource_.index[0] = allSongsView_->PositionInParent();
    playingSource_.viewIndex[0] = 0;
    playingSource_.index[1] = 0;
    playingSource_.viewIndex[1] = 0;
    allSongsView_->Refresh(current_);
    StringList paths(TextStorage::Pooled, std::max<std::size_t>(allSongsView_->Items().Count(), 1));
    {
        KeyedList& items = allSongsView_->Items();
        std::lock_guard lock(items.UserLock());
        items.Reset();
        std::u16string key, value;
        while (items.Next(&key, &value)) paths.Add(value);
    }
    if (paths.Count() == 0 || !player_->SetQueue(&paths, false)) return false;
    // BeginSwitch has to come before PlayIndex. Showing the player screen is left to the caller
    // here, unlike in Select.
    if (!switchToPlayer) player_->BeginSwitch();
    player_->PlayIndex(0, true);
    playingStamp_ = allSongsView_->RefreshStamp();
    return true;
}

ContentView* LibraryManager::CategoryView(int32_t column) {
    if (!root_) return nullptr;
    for (int i = 0; i < root_->ChildCount(); ++i) {
        ContentView* view = root_->ChildAt(i);
        const ContentQuery& q = view->Query();
        // An empty filter list singles out the category that shows every value of the column, as
        // opposed to one narrowed by an earlier choice.
        if (q.hasQuery && q.displayColumn == column && q.filterColumns.empty()) return view;
    }
    return nullptr;
}

bool LibraryManager::OpenCategoryValue(int32_t column, std::u16string_view value) {
    ContentView* category = CategoryView(column);
    if (!category || !category->Refresh(current_)) return false;
    // The value is looked up before anything moves, so a missing one leaves the browse position as
    // it was.
    int32_t row = -1;
    {
        KeyedList& items = category->Items();
        std::lock_guard lock(items.UserLock());
        const auto count = static_cast<int32_t>(items.Count());
        std::u16string key;
        for (int32_t i = 0; i < count && row < 0; ++i) {
            if (items.Get(static_cast<std::size_t>(i), &key) && key == value) row = i;
        }
    }
    if (row < 0) return false;
    GoToRoot(Index(), ViewIndex());
    // Called for its refresh: Select reads the rows at hand and does not refresh them itself.
    CurrentItems();
    if (!Select(category->PositionInParent(), 0)) return false;
    CurrentItems();
    const int32_t rows = host_ ? host_->BrowserPageRows() : 0;
    // Puts the row about mid-page: row 50 with 12 rows per page scrolls to 44, while row 3 would
    // give -3 and is held at 0.
    return Select(row, std::max(row - rows / 2, 0));
}

bool LibraryManager::PlaySongs(const StringList* paths, int32_t index) {
    if (!paths || paths->Count() == 0 || !player_->SetQueue(paths, false)) return false;
    if (!player_->PlayIndex(index, true)) return false;
    // A stamp no list has: choosing a song in a browse list hands that list over.
    playingStamp_ = NextRefreshStamp(clock_.TickCount());
    if (host_) host_->ShowPlayerScreen();
    return true;
}

void LibraryManager::GoToPlayingList() {
    const int32_t c = player_ ? player_->GetCurrentIndex() : 0;
    const auto l =
        static_cast<std::size_t>(std::clamp(playingSource_.depth, 0, BrowsePathState::kLevels - 1));
    const int32_t rows = host_ ? host_->BrowserPageRows() : 0;
    const int32_t first = playingSource_.viewIndex[l];
    // Scrolls only when the playing song is out of view. With first row 20 and 10 rows per page,
    // song 35 moves the scroll position to 30 and the index to 35; song 25 changes nothing.
    if (c < first || c > first + rows) {
        playingSource_.viewIndex[l] = std::max(c - rows / 2, 0);
        playingSource_.index[l] = c;
    }
    current_ = playingSource_;
    // Replacing the path alone would leave `currentView_` on the old level; Restore walks the tree
    // to match it.
    Restore();
}

bool LibraryManager::IsPlayingPath() const {
    if (current_.depth != playingSource_.depth) return false;
    // Only the indices above the current level are compared, since they identify the list; the
    // selected row within it may differ. At depth 2 these are levels 0 and 1.
    for (int l = 0; l < current_.depth && l < BrowsePathState::kLevels; ++l) {
        if (current_.index[static_cast<std::size_t>(l)] !=
            playingSource_.index[static_cast<std::size_t>(l)]) {
            return false;
        }
    }
    return true;
}

}  // namespace melodeck
