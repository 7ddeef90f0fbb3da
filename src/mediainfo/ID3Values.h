#pragma once
// The tag manager's value record: five texts, and the album artist, track, disc and
// year as their tags hold them ("3/12", "2003-05-01"), each possibly absent.
//
// Threads: a plain value.
#include <optional>
#include <string>

namespace melodeck {

struct ID3Values {
    std::optional<std::u16string> title;
    std::optional<std::u16string> artist;
    std::optional<std::u16string> album;
    std::optional<std::u16string> genre;
    std::optional<std::u16string> composer;
    std::optional<std::u16string> albumArtist{};
    std::optional<std::u16string> track{};
    std::optional<std::u16string> disc{};
    std::optional<std::u16string> year{};

    bool operator==(const ID3Values&) const = default;
};

}  // namespace melodeck
