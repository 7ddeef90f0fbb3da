/*
 * Small helpers that cut playlist bytes into lines and locations, and compare or decode their
 * characters. SplitLines and TrimBlanks return views into the caller's bytes, which must outlive
 * them, while Add stores a copy.
 */
#include "playlists/PlaylistLocations.h"

#include <algorithm>

#include "playlists/AsxReader.h"

namespace melodeck {

bool PlaylistLocations::Add(std::string_view location) {
    // Only an entry beyond the limit sets `cut`; a list of exactly the limit is complete.
    if (locations.size() == kAsxMaxReferences) {
        cut = true;
        return false;
    }
    locations.emplace_back(location);
    return true;
}

bool DropUtf8Mark(std::string_view* bytes) {
    if (!bytes->starts_with("\xEF\xBB\xBF")) return false;
    bytes->remove_prefix(3);
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        // CR LF is one break: "a\r\nb" gives "a" and "b" with no empty line between. A break at
        // the very end adds no further line.
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
        at = end + 1;
    }
    return lines;
}

std::string_view TrimBlanks(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    // A first non-blank exists here, so the search from the end finds one too.
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace melodeck
