#pragma once
// Where a song lies in its album, for the lists that keep albums in track order.
//
// Threads: plain values.
#include <cstdint>
#include <string>

namespace melodeck {

struct SongPlace {
    std::u16string album;
    uint16_t disc = 0;  // 0: none given
    uint16_t track = 0;
};

// How a list of songs is ordered: by title (all songs, a genre's or a composer's), by
// disc, track and title (an album's), or by album, then so (an artist's).
enum class SongOrder { Title, Track, AlbumTrack };

}  // namespace melodeck
