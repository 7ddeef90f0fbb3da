#pragma once
// The four ValueLists of a song table: sorted lists of distinct values (ignoring case)
// of artists, albums, genres and composers.
//
// Threads: no lock of its own; the owning SongTable's lock guards the pointers and
// the contents.
#include <array>
#include <cstddef>
#include <memory>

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

}  // namespace melodeck
