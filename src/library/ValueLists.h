#pragma once
// The four ValueLists of a song table: sorted lists of distinct values (ignoring case)
// of artists, albums, genres and composers.
//
// Threads: no lock of its own; the owning SongTable's lock guards the pointers and
// the contents.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "containers/StringList.h"
#include "library/LibraryColumn.h"

namespace melodeck {

struct ValueLists {
    std::unique_ptr<StringList> artists;
    std::unique_ptr<StringList> albums;
    std::unique_ptr<StringList> genres;
    std::unique_ptr<StringList> composers;

    // The sizes a table opens with (cache contents, adds).
    static ValueLists ForOpen();
    // The sizes of a rebuild pass.
    static ValueLists ForRebuild();

    // Cache-file order: artists, albums, genres, composers.
    std::array<StringList*, 4> InFileOrder() const {
        return {artists.get(), albums.get(), genres.get(), composers.get()};
    }
    // Column 3 artists, 1 albums, 4 genres, 5 composers; null for any other.
    StringList* ForColumn(int column) const;
    void ClearAll();
};

// A rebuild of the four lists from records read in path order (which decides the
// spelling a list keeps of values equal ignoring case). Most records repeat values met
// before: only a text not met exactly yet can be new to its list, so the others skip
// the list's search ignoring case.
class ValueListsRebuild {
  public:
    // The artist, album, genre and composer of the next record.
    void Add(const std::u16string_view* artistAlbumGenreComposer);
    ValueLists& Lists() { return lists_; }

  private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const {
            return std::hash<std::u16string_view>{}(s);
        }
    };
    ValueLists lists_ = ValueLists::ForRebuild();
    std::unordered_set<std::u16string, TextHash, std::equal_to<>> met_[4];
    // The record before: records of one folder mostly repeat its artist and album.
    std::u16string last_[4];
    bool hasLast_ = false;
};

}  // namespace melodeck
