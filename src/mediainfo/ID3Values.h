#pragma once
// The tag manager's value record: five texts, each possibly absent.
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

    bool operator==(const ID3Values&) const = default;
};

}  // namespace melodeck
