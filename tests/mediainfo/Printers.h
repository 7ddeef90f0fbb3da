/*
 * Writes the media-information values as text when a GoogleTest comparison fails. The PrintTo
 * overloads stand in the namespace of their types, where the library finds them by
 * argument-dependent lookup, so a test only has to include this header.
 */
#pragma once
// Readable failure messages for the media-information value types.
#include <optional>
#include <ostream>

#include "mediainfo/ID3Values.h"
#include "mediainfo/Mp3TagValues.h"
#include "mediainfo/SongInfo.h"
#include "platform/text/Text.h"

namespace melodeck {

// std::hex stays set on the stream, so std::dec must follow the type; otherwise track 16 would
// print as 10.
inline void PrintTo(const SongInfo& v, std::ostream* os) {
    *os << "{title \"" << text::ToUtf8(v.title) << "\" album \"" << text::ToUtf8(v.album)
        << "\" artist \"" << text::ToUtf8(v.artist) << "\" genre \"" << text::ToUtf8(v.genre)
        << "\" composer \"" << text::ToUtf8(v.composer) << "\" type 0x" << std::hex << v.type
        << std::dec << " album artist \"" << text::ToUtf8(v.albumArtist) << "\" track " << v.track
        << " disc " << v.disc << " year " << v.year << "}";
}

inline void PrintTo(const Mp3TagValues& v, std::ostream* os) {
    *os << "{title \"" << text::ToUtf8(v.title) << "\" artist \"" << text::ToUtf8(v.artist)
        << "\" album \"" << text::ToUtf8(v.album) << "\" genre \"" << text::ToUtf8(v.genre)
        << "\" composer \"" << text::ToUtf8(v.composer) << "\" album artist \""
        << text::ToUtf8(v.albumArtist) << "\" track \"" << text::ToUtf8(v.track) << "\" disc \""
        << text::ToUtf8(v.disc) << "\" year \"" << text::ToUtf8(v.year) << "\"}";
}

inline void PrintTo(const ID3Values& v, std::ostream* os) {
    *os << "{";
    for (const auto* o : {&v.title, &v.artist, &v.album, &v.genre, &v.composer}) {
        // An absent field prints as the word absent and an empty one as "", so a failure message
        // tells the two apart.
        if (o->has_value()) {
            *os << '"' << text::ToUtf8(**o) << "\" ";
        } else {
            *os << "absent ";
        }
    }
    *os << "}";
}

}  // namespace melodeck
