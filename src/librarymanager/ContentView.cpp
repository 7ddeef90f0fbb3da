/*
 * Fills one browse view at a time from fixed items plus a library query or the playlist manager.
 * The tree is wired first with AddChild, AddStaticItem and SetSources; after that Refresh does the
 * work, comparing the path's filters with the copies from the last fill and re-reading only when
 * needed. MarkStale forces the next Refresh to read again. Each real read gets a new stamp, while
 * the title is brought up to date on every call that has its sources.
 */
#include "librarymanager/ContentView.h"

#include <mutex>

#include "library/LibraryDatabase.h"
#include "platform/clock/Clock.h"
#include "platform/vfs/DeviceName.h"
#include "playlists/PlaylistManager.h"

namespace melodeck {
namespace {

// "\\Music\\Road Trip.asx" -> "Road Trip", readable.
std::u16string FileTitle(std::u16string_view path) {
    const auto slash = path.rfind(u'\\');
    std::u16string title(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    const auto dot = title.rfind(u'.');
    // A name that starts with its only dot is kept whole, as cutting there would leave nothing.
    if (dot != std::u16string::npos && dot > 0) title.resize(dot);
    return devicename::Readable(title);
}

}  // namespace

uint32_t NextRefreshStamp(uint32_t now) {
    static std::atomic<uint32_t> last{0};
    uint32_t previous = last.load();
    uint32_t next;
    do {
        next = now == previous ? now + 1 : now;
        // The signed difference keeps the order right when the tick wraps: after 0xFFFFFFFF, a
        // tick of 3 is 4 ahead and is used as it is. A tick at or behind the last stamp gives
        // previous + 1, so three calls at tick 1000 after stamp 990 return 1000, 1001 and 1002.
        if (static_cast<int32_t>(next - previous) <= 0) next = previous + 1;
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

ContentView::ContentView(std::u16string title, int32_t titleColumn, int32_t kind, int32_t viewClass,
                         ContentQuery query)
    : title_(std::move(title)),
      titleColumn_(titleColumn),
      kind_(kind),
      viewClass_(viewClass),
      query_(std::move(query)) {}

ContentView::~ContentView() = default;

// Returns a pointer the parent owns, or null for a null child or a full table. Depth is set for
// the child alone, so attach it before giving it children of its own.
ContentView* ContentView::AddChild(MatchType match, int32_t key,
                                   std::unique_ptr<ContentView> child) {
    if (!child || children_.size() >= kMaxChildren) return nullptr;
    child->parent_ = this;
    child->depth_ = depth_ + 1;
    child->position_ = static_cast<int32_t>(children_.size());
    children_.push_back({match, key, std::move(child)});
    return children_.back().view.get();
}

void ContentView::AddStaticItem(std::u16string_view text) {
    // Every fixed item opens a child view, so it shows as a category.
    staticItems_.Add(text, std::nullopt, kItemCategory);
}

void ContentView::SetUnknownTexts(std::u16string item, std::u16string title) {
    unknownItem_ = std::move(item);
    unknownTitle_ = std::move(title);
}

void ContentView::SetSources(LibraryDatabase* database, PlaylistManager* playlists, Clock* clock) {
    database_ = database;
    playlists_ = playlists;
    clock_ = clock;
    // Reaches only the children attached so far, so the tree has to be complete first.
    for (Child& c : children_) c.view->SetSources(database, playlists, clock);
}

ContentView* ContentView::ChildFor(int32_t index) const {
    // The first match in the order of adding wins, which matters if an index fits two children.
    for (const Child& c : children_) {
        if ((c.match == MATCH_INDEX && index == c.key) ||
            (c.match == MATCH_FROM && index >= c.key)) {
            return c.view.get();
        }
    }
    return nullptr;
}

void ContentView::MarkStale(bool descendants) {
    stale_ = true;
    if (!descendants) return;
    for (Child& c : children_) c.view->MarkStale(true);
}

bool ContentView::FiltersUnchanged(const BrowsePathState& path) const {
    // Only the columns of this view's own query count; a change in another filter does not cause a
    // new read.
    for (int32_t column : query_.filterColumns) {
        const auto c = static_cast<std::size_t>(column);
        if (path.filter[c] != filterCopies_[c]) return false;
    }
    return true;
}

bool ContentView::Refresh(const BrowsePathState& path) {
    if (!database_ || !clock_) return false;
    const bool workerBusy = database_->PendingWork() != 0 || !database_->IsIdle();
    // While the worker is busy each call reads again, because the results may still be changing.
    if (workerBusy) stale_ = true;
    if (stale_ || !FiltersUnchanged(path)) {
        // Cleared before the read, so a MarkStale from the worker during the query survives and
        // causes another one.
        stale_ = false;
        // Starting over from the fixed items also drops the disabled flags of the last fill.
        items_.Assign(staticItems_);
        for (int32_t i = 0; i < static_cast<int32_t>(staticItems_.Count()); ++i) {
            ContentView* child = ChildFor(i);
            // The playlists item is skipped, so it stays enabled even with no playlists.
            if (!child || child->viewClass_ == VIEW_CLASS_PLAYLISTS) continue;
            // The child has to be filled now, as its item count decides whether the fixed item is
            // disabled.
            child->Refresh(path);
            if (child->items_.Count() == 0) {
                std::lock_guard lock(items_.UserLock());
                items_.SetFlags(static_cast<std::size_t>(i), std::nullopt, kItemDisabled);
            }
        }
        if (viewClass_ != VIEW_CLASS_LIBRARY) {
            FillFromPlaylists(path);
        } else if (query_.hasQuery) {
            ColumnFilters filters;
            for (int32_t column : query_.filterColumns) {
                const auto c = static_cast<std::size_t>(column);
                filterCopies_[c] = path.filter[c];
                filters.emplace_back(column, path.filter[c]);
            }
            bool without = false;
            database_->Query(query_.sortOrder, query_.displayColumn, filters, &items_,
                             unknownItem_.empty() ? nullptr : &without);
            // Added after the query's results, which keeps the unknown item last.
            if (without) items_.Add(unknownItem_, std::nullopt, kItemCategory | kItemUnknown);
        }
        stamp_ = NextRefreshStamp(clock_->TickCount());
    }
    // Done even when the items were not read again: the composer view is titled by a column that
    // its filters do not include, so FiltersUnchanged would miss the change.
    if (titleColumn_ >= 0) {
        const std::u16string& value = path.filter[static_cast<std::size_t>(titleColumn_)];
        title_ = titleColumn_ == COLUMN_PLAYLIST ? PlaylistTitle(value)
                 : value.empty()                 ? unknownTitle_
                                                 : value;
    }
    return true;
}

// A playlist's songs are titled by its name, not the device path of its file.
std::u16string ContentView::PlaylistTitle(std::u16string_view path) const {
    PlaylistFile* playlist = playlists_ ? playlists_->FindByPath(path) : nullptr;
    // An own playlist's name is all its own ("Vol. 2"); other players' files end in ".asx".
    if (playlist && !playlist->IsAsx() && !playlist->GetName().empty()) return playlist->GetName();
    return FileTitle(path);
}

// The playlists view lists the playlists; a playlist's songs view the songs of the
// playlist whose path is filter[8], titled by the library (or the file name).
void ContentView::FillFromPlaylists(const BrowsePathState& path) {
    // Copied before any early return, so the next Refresh compares with this path even if nothing
    // could be listed.
    for (int32_t column : query_.filterColumns) {
        filterCopies_[static_cast<std::size_t>(column)] =
            path.filter[static_cast<std::size_t>(column)];
    }
    if (!playlists_) return;
    if (viewClass_ == VIEW_CLASS_PLAYLISTS) {
        playlists_->ListAll(&items_);
        return;
    }
    PlaylistFile* playlist = playlists_->FindByPath(path.filter[COLUMN_PLAYLIST]);
    // An unknown or unloadable playlist adds no songs, and Refresh still counts as done.
    if (!playlist || !playlist->EnsureLoaded()) return;
    for (const std::u16string& song : playlist->Paths()) {
        SongInfo info;
        std::u16string title;
        if (database_->GetSongInfo(song, &info) && !info.title.empty()) {
            title = info.title;
        } else {
            // Songs the library does not know, or knows without a title, are still listed, under
            // their file name.
            title = FileTitle(song);
        }
        items_.Add(title, song, 0);
    }
}

}  // namespace melodeck
