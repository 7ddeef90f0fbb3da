#pragma once
// What the database stores for one song: the six text columns 0 to 5, the album artist
// and the track, disc and year numbers (0: none). Every text is at most 259 units; a
// missing tag is an empty text.
//
// Threads: a plain value.
#include <cstdint>
#include <string>
#include <string_view>

#include "library/LibraryColumn.h"
#include "mediainfo/SongInfo.h"

namespace melodeck {

struct SongRecord {
    std::u16string filePath;
    std::u16string album;
    std::u16string title;
    std::u16string artist;
    std::u16string genre;
    std::u16string composer;
    std::u16string albumArtist;
    uint16_t track = 0;
    uint16_t disc = 0;
    uint16_t year = 0;

    // The record of a path with the tag texts of `info`.
    static SongRecord From(std::u16string_view path, const SongInfo& info) {
        return SongRecord{
            std::u16string(path), info.album,       info.title, info.artist, info.genre,
            info.composer,        info.albumArtist, info.track, info.disc,   info.year};
    }
    // The text of a stored column (0 to 5); empty for any other.
    const std::u16string& Column(int column) const {
        static const std::u16string kNone;
        switch (column) {
            case COLUMN_FILEPATH:
                return filePath;
            case COLUMN_ALBUM:
                return album;
            case COLUMN_TITLE:
                return title;
            case COLUMN_ARTIST:
                return artist;
            case COLUMN_GENRE:
                return genre;
            case COLUMN_COMPOSER:
                return composer;
            default:
                return kNone;
        }
    }
    bool operator==(const SongRecord&) const = default;
};

}  // namespace melodeck
