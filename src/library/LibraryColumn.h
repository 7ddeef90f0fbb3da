#pragma once
// Column numbers shared by database properties, browse filters and display columns.
// 6 is not a database column but a browse filter: whose album was chosen in the albums
// list (the owner AlbumOwners gives, or empty for every owner of the name); 7 is
// reserved; 8 is not a database column but the path of a playlist file chosen in the
// playlists view. 9 to 12 are stored beside the six texts, never shown or filtered on:
// the album artist and the track, disc and year numbers (decimal digits, empty when
// the tags give none).
//
// Threads: constants and plain values.
#include <cstdint>
#include <string>
#include <string_view>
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
    COLUMN_ALBUM_OWNER = 6,
    COLUMN_PLAYLIST = 8,
    COLUMN_ALBUM_ARTIST = 9,
    COLUMN_TRACK = 10,
    COLUMN_DISC = 11,
    COLUMN_YEAR = 12,
};

inline constexpr int kSongColumns = 6;  // columns 0 to 5 are the texts shown and filtered on

// A category entry's flag beside 1: its value is whose album it is (COLUMN_ALBUM_OWNER).
inline constexpr uint32_t kEntryOwner = 0x100;
// The owner filter of the albums of no one (no album artist, no artist).
inline constexpr std::u16string_view kNoOwnerFilter = u"\u0001";

// An equality filter of a browse query: (column, value).
using ColumnFilter = std::pair<int32_t, std::u16string>;
using ColumnFilters = std::vector<ColumnFilter>;

}  // namespace melodeck
