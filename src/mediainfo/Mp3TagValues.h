#pragma once
// The five values the MP3 tag reader gives: each may be empty, none is absent.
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

    bool operator==(const Mp3TagValues&) const = default;
};

}  // namespace melodeck
