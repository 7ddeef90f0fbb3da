#pragma once
// The values the MP3 tag reader gives: each may be empty, none is absent. The numbers
// are texts as the tag holds them ("3/12", "2003-05-01").
//
// Threads: a plain value.
#include <string>

namespace melodeck {

struct Mp3TagValues {
    std::u16string title;
    std::u16string artist;
    std::u16string album;
    std::u16string genre;
    std::u16string composer;
    std::u16string albumArtist{};
    std::u16string track{};
    std::u16string disc{};
    std::u16string year{};

    bool operator==(const Mp3TagValues&) const = default;
};

}  // namespace melodeck
