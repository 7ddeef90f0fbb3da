/*
 * Splits a path at each "\", keeps the remaining segments as a stack and joins them again with
 * single separators. For example, "\a\.\b\\..\c" pushes a and b, drops b at ".." and gives "\a\c".
 */
#include "playlists/PathCanonicalizer.h"

#include <vector>

namespace melodeck {

std::u16string CanonicalizePath(std::u16string_view path) {
    const bool rooted = !path.empty() && path[0] == u'\\';
    std::vector<std::u16string_view> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find(u'\\', at);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view part = path.substr(at, end - at);
        if (part == u"..") {
            // With nothing left to remove, ".." is dropped, in relative paths too: "..\x" gives
            // "x".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::u16string out = rooted ? u"\\" : u"";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += u'\\';
        out += parts[i];
    }
    return out;
}

}  // namespace melodeck
