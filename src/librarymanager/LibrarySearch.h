#pragma once
// The library's search: the artists, albums and songs whose text holds what the user
// typed (case and accents aside), in the order of the Artists, Albums and All songs
// lists, as rows for the browser panel. Each group that has results starts with a
// heading row (flags kItemHeading); artist and album rows lead to a further level
// (kItemCategory); song rows carry the song's path as their value.
//
// The lists are read and folded once (Prepare), and again only when the library has
// changed them since; a keystroke then costs the match and the rows, not a reading.
//
// Choosing a row does what the browser does with it: a song plays, with the songs of
// the results as the queue; an artist or an album becomes the current browse level, as
// if chosen in its category's list.
//
// Threads: the main thread (the library manager's browse operations).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "containers/KeyedList.h"
#include "librarymanager/SearchIndex.h"

namespace melodeck {

class LibraryManager;

class LibrarySearch {
  public:
    enum RowKind : uint8_t { ROW_HEADING, ROW_ARTIST, ROW_ALBUM, ROW_SONG };

    // `headings`: the heading texts of the artists, albums and songs.
    LibrarySearch(LibraryManager& library, std::array<std::u16string, kSearchGroups> headings);

    // Reads the three lists again when one of them changed since the last reading.
    void Prepare();
    // The rows of `query` (none for an empty one).
    void Update(std::u16string_view query);
    KeyedList& Rows() { return rows_; }
    RowKind KindOf(int row) const;
    // The nearest row from `row` in the direction of `step` (+1 or -1) that is not a
    // heading, `row` itself when it is none; -1 when there is none that way.
    int ChoosableRow(int row, int step) const;
    // False for a heading, a row that is not there, or a level or song that cannot be
    // opened or played (any more).
    bool Choose(int row);

  private:
    void AddGroup(int group, const std::vector<uint32_t>& entries);

    LibraryManager& library_;
    std::array<std::u16string, kSearchGroups> headings_;
    SearchIndex index_;
    std::array<uint32_t, kSearchGroups> stamps_{};  // refresh stamps of the lists read
    bool prepared_ = false;
    KeyedList rows_;
    // Per row: its kind and its entry in the index.
    std::vector<std::pair<RowKind, uint32_t>> kinds_;
};

}  // namespace melodeck
