#pragma once
// Column numbers shared by database properties, browse filters and display columns.
// 6 and 7 are reserved (never a display or filter column); 8 is not a database
// column but the path of a playlist file chosen in the playlists view.
//
// Threads: constants and plain values.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace melodeck {

enum LibraryColumn : int32_t {
    COLUMN_FILEPATH = 0,
    COLUMN_ALBUM = 1,
    COLUMN_TITLE = 2,
    COLUMN_ARTIST = 3,
    COLUMN_GENRE = 4,
    COLUMN_COMPOSER = 5,
    COLUMN_PLAYLIST = 8,
};

inline constexpr int kSongColumns = 6;  // columns 0 to 5 are stored

// An equality filter of a browse query: (column, value).
using ColumnFilter = std::pair<int32_t, std::u16string>;
using ColumnFilters = std::vector<ColumnFilter>;

}  // namespace melodeck
