/*
 * Turns search matches into browser rows and carries out the choice of a row. Prepare brings the
 * index up to date with the three lists, Update builds the rows for a query, and Choose maps a row
 * back to its index entry. `rows_` and `kinds_` run in parallel, one element per row. Because
 * `kinds_` keeps entry numbers of the index, Update must follow a Prepare that rebuilt it before a
 * row is chosen.
 */
#include "librarymanager/LibrarySearch.h"

#include "containers/StringList.h"
#include "library/LibraryColumn.h"
#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"

namespace melodeck {
namespace {

constexpr std::size_t kRowBlockBytes = 8192;

int32_t ColumnOf(int group) {
    return group == SEARCH_ARTISTS ? COLUMN_ARTIST : COLUMN_ALBUM;
}

}  // namespace

LibrarySearch::LibrarySearch(LibraryManager& library,
                             std::array<std::u16string, kSearchGroups> headings)
    : library_(library),
      headings_(std::move(headings)),
      rows_(TextStorage::Pooled, KeyedList::kDefaultCapacity, kRowBlockBytes) {}

void LibrarySearch::Prepare() {
    ContentView* artists = library_.CategoryView(COLUMN_ARTIST);
    ContentView* albums = library_.CategoryView(COLUMN_ALBUM);
    KeyedList* songs = library_.AllSongsItems();  // refreshed
    ContentView* all = library_.Root() ? library_.Root()->ChildFor(0) : nullptr;
    if (!artists || !albums || !songs || !all) return;
    const BrowsePathState& path = library_.CurrentPath();
    artists->Refresh(path);
    albums->Refresh(path);
    // The stamps are taken after all three refreshes, so they describe the rows about to be
    // indexed. Equal stamps keep the index, along with its stored results.
    const std::array<uint32_t, kSearchGroups> stamps{artists->RefreshStamp(),
                                                     albums->RefreshStamp(), all->RefreshStamp()};
    if (prepared_ && stamps == stamps_) return;
    index_.Build(artists->Items(), albums->Items(), *songs);
    stamps_ = stamps;
    prepared_ = true;
}

void LibrarySearch::Update(std::u16string_view query) {
    const SearchIndex::Matches& matches = index_.Find(query);
    std::size_t count = 0;
    // Each group with results needs one row more for its heading: 2 artists, no albums and 5 songs
    // make 3 + 0 + 6 = 9.
    for (const auto& group : matches) count += group.empty() ? 0 : group.size() + 1;
    rows_.Clear();
    kinds_.clear();
    kinds_.reserve(count);
    for (int g = 0; g < kSearchGroups; ++g) AddGroup(g, matches[static_cast<std::size_t>(g)]);
}

void LibrarySearch::AddGroup(int group, const std::vector<uint32_t>& entries) {
    if (entries.empty()) return;
    rows_.Add(headings_[static_cast<std::size_t>(group)], std::nullopt, kItemHeading);
    // Every row added to `rows_` needs its partner here, or later row numbers would point at the
    // wrong entry.
    kinds_.emplace_back(ROW_HEADING, 0);
    const RowKind kind = group == SEARCH_ARTISTS  ? ROW_ARTIST
                         : group == SEARCH_ALBUMS ? ROW_ALBUM
                                                  : ROW_SONG;
    for (uint32_t entry : entries) {
        if (kind == ROW_SONG) {
            rows_.Add(index_.Key(group, entry), index_.Value(group, entry), 0);
        } else {
            rows_.Add(index_.Key(group, entry), std::nullopt, kItemCategory);
        }
        kinds_.emplace_back(kind, entry);
    }
}

LibrarySearch::RowKind LibrarySearch::KindOf(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= kinds_.size()) return ROW_HEADING;
    return kinds_[static_cast<std::size_t>(row)].first;
}

int LibrarySearch::ChoosableRow(int row, int step) const {
    const auto count = static_cast<int>(kinds_.size());
    // `step` must not be 0, or the loop would stay on a heading. With heading, artist, heading,
    // song, row 2 going down gives 3, and row 0 going up gives -1.
    for (; row >= 0 && row < count; row += step) {
        if (KindOf(row) != ROW_HEADING) return row;
    }
    return -1;
}

bool LibrarySearch::Choose(int row) {
    const RowKind kind = KindOf(row);
    // KindOf reports a row out of range as a heading, so this test also guards the subscript
    // below.
    if (kind == ROW_HEADING) return false;
    const uint32_t entry = kinds_[static_cast<std::size_t>(row)].second;
    if (kind != ROW_SONG) {
        const int group = kind == ROW_ARTIST ? SEARCH_ARTISTS : SEARCH_ALBUMS;
        // The text is passed, not the entry number, and is looked up again in the refreshed list.
        return library_.OpenCategoryValue(ColumnOf(group), index_.Key(group, entry));
    }
    // The songs of the results, the chosen one at its place among them.
    StringList paths(TextStorage::Pooled, kinds_.size(), kRowBlockBytes);
    int32_t chosen = 0;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i].first != ROW_SONG) continue;
        // The count before adding is the song's place in the queue: with rows heading, artist,
        // heading, song, song, choosing row 4 gives 1.
        if (static_cast<int>(i) == row) chosen = static_cast<int32_t>(paths.Count());
        paths.Add(index_.Value(SEARCH_SONGS, kinds_[i].second));
    }
    return library_.PlaySongs(&paths, chosen);
}

}  // namespace melodeck
