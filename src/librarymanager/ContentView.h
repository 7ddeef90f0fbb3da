#pragma once
// One node of the browse tree: a list the browser shows (the library's categories, the
// values of a category, or songs), what it lists (its ContentQuery), its fixed items,
// and the children that open from its items. The tree is built once by the library
// manager and owns its nodes; only the item lists change.
//
// Refresh re-reads the items only when needed: when the view is stale, while the
// library worker has work, or when a filter value of the path differs from the one
// used last time. A refresh that finds nothing changed costs a few string compares.
//
// Threads: the main thread, except MarkStale, which the library worker also calls
// (the stale flag is atomic). The items list has its own locks (KeyedList).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "containers/KeyedList.h"
#include "library/LibraryColumn.h"
#include "settings/BrowsePathState.h"

namespace melodeck {

class Clock;
class LibraryDatabase;
class PlaylistManager;

enum ViewKind : int32_t {
    VIEW_SONG_LIST = 123,
    VIEW_PLAYLISTS = 126,
    VIEW_CATEGORY_LIST = 128,
    VIEW_PLAYLIST_SONGS = 131,
};

enum ViewClass : int32_t {
    VIEW_CLASS_LIBRARY = 0,
    VIEW_CLASS_PLAYLISTS = 1,
    VIEW_CLASS_PLAYLIST_SONGS = 2,
};

inline constexpr uint32_t kItemCategory = 1;
inline constexpr uint32_t kItemDisabled = 2;
// A heading between the groups of a list (the search results); it opens nothing.
inline constexpr uint32_t kItemHeading = 0x400;
// The item of the songs without a value in the list's column ("Unknown artist"), last.
inline constexpr uint32_t kItemUnknown = 0x200;
// Its texts in the language module.
inline constexpr int kTextUnknownArtist = 5270, kTextUnknownAlbum = 5271, kTextUnknownGenre = 5272;

struct ContentQuery {
    bool hasQuery = false;
    int32_t sortOrder = 0;
    int32_t displayColumn = 0;
    std::vector<int32_t> filterColumns;  // at most 5, in filter order
};

// The stamps of real refreshes: the millisecond tick `now`, but never the same twice, so
// that "the list the player got" is told apart from a later refresh in the same tick.
uint32_t NextRefreshStamp(uint32_t now);

class ContentView {
  public:
    static constexpr int kMaxChildren = 10;
    enum MatchType { MATCH_INDEX = 0, MATCH_FROM = 1 };

    ContentView(std::u16string title, int32_t titleColumn, int32_t kind, int32_t viewClass,
                ContentQuery query);
    ~ContentView();
    ContentView(const ContentView&) = delete;
    ContentView& operator=(const ContentView&) = delete;

    // Wiring (the library manager, while building the tree).
    // Takes ownership; false when the table is full.
    ContentView* AddChild(MatchType match, int32_t key, std::unique_ptr<ContentView> child);
    void AddStaticItem(std::u16string_view text);
    // The texts of the unknown value: `item` ends the list when some songs lack the
    // displayed column's value; `title` titles the view when its title column's filter
    // is empty. Either may be empty (no such item; the empty title).
    void SetUnknownTexts(std::u16string item, std::u16string title);
    // A view refreshes only with a database and a clock (which must outlive it).
    void SetSources(LibraryDatabase* database, PlaylistManager* playlists, Clock* clock);

    // The child that opens from item `index`, or null.
    ContentView* ChildFor(int32_t index) const;
    bool Refresh(const BrowsePathState& path);
    void MarkStale(bool descendants);

    KeyedList& Items() { return items_; }
    const std::u16string& Title() const { return title_; }
    int32_t Kind() const { return kind_; }
    int32_t Class() const { return viewClass_; }
    int32_t Depth() const { return depth_; }
    int32_t PositionInParent() const { return position_; }
    ContentView* Parent() const { return parent_; }
    const ContentQuery& Query() const { return query_; }
    uint32_t RefreshStamp() const { return stamp_; }
    bool IsStale() const { return stale_.load(); }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    ContentView* ChildAt(int i) const { return children_[static_cast<std::size_t>(i)].view.get(); }

  private:
    struct Child {
        MatchType match;
        int32_t key;
        std::unique_ptr<ContentView> view;
    };

    bool FiltersUnchanged(const BrowsePathState& path) const;
    void FillFromPlaylists(const BrowsePathState& path);
    std::u16string PlaylistTitle(std::u16string_view path) const;

    std::u16string title_;
    std::u16string unknownItem_;
    std::u16string unknownTitle_;
    const int32_t titleColumn_;
    const int32_t kind_;
    const int32_t viewClass_;
    const ContentQuery query_;
    ContentView* parent_ = nullptr;
    int32_t depth_ = 0;
    int32_t position_ = 0;
    std::vector<Child> children_;
    KeyedList staticItems_;
    KeyedList items_{TextStorage::Pooled};  // query results move in without copies
    std::atomic<bool> stale_{true};
    uint32_t stamp_ = 0;
    std::array<std::u16string, BrowsePathState::kFilters> filterCopies_;
    LibraryDatabase* database_ = nullptr;
    PlaylistManager* playlists_ = nullptr;
    Clock* clock_ = nullptr;
};

}  // namespace melodeck
