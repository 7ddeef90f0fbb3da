/*
 * Sorts one playlist location into host path, device path, network or outside from its text alone.
 * ReadLocation tests the backslash forms first, then the scheme; what has no scheme, and the path
 * of a local file URI, ends in HostPath, which turns away drive letters and joins relative paths
 * to the playlist's folder. Slashes are unified before percent-decoding, so a backslash written as
 * "%5C" stays part of a name.
 */
#include "playlists/PlaylistLocation.h"

#include <algorithm>

#include "playlists/PlaylistLocations.h"

namespace melodeck {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The scheme of a URL ("http" of "http://x", "file" of "file:..."); empty when there is
// none. One letter before the colon is a drive, and a name such as "Live:2001.mp3" is a
// file name: other schemes count only before "//".
std::string_view SchemeOf(std::string_view location) {
    const std::size_t colon = location.find(':');
    if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(location[0])) return {};
    for (char c : location.substr(0, colon)) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    const std::string_view scheme = location.substr(0, colon);
    // The colon may be the last character: `colon + 1` is then the size, which substr accepts and
    // answers with an empty view.
    if (!EqualsAsciiNoCase(scheme, "file") && location.substr(colon + 1, 2) != "//") return {};
    return scheme;
}

bool HasDrive(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// "%20" -> " "; a "%" without two hex digits stays as it is.
std::string PercentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text, hence `i + 2`. "%20" gives high 2 and low 0, so 2
        // * 16 + 0 = 32, a space; "%4" at the end is copied as it stands.
        const int high = s[i] == '%' && i + 2 < s.size() ? HexDigitValue(s[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(s[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string WithSlashes(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

PlaylistLocation HostPath(std::string path, std::string_view hostFolder) {
    if (HasDrive(path) || (path.size() >= 3 && path[0] == '/' && HasDrive(path.substr(1))))
        return {LocationKind::Outside, {}};
    if (path.starts_with('/')) return {LocationKind::Host, std::move(path)};
    if (hostFolder.empty()) return {LocationKind::Outside, {}};
    return {LocationKind::Host, std::string(hostFolder) + "/" + path};
}

}  // namespace

PlaylistLocation ReadLocation(std::string_view location, bool uri, std::string_view hostFolder) {
    // Must come before the test for one "\", which a server path would pass too.
    if (location.starts_with("\\\\")) return {LocationKind::Network, {}};
    if (location.starts_with('\\')) {
        std::string path(location);
        std::replace(path.begin(), path.end(), '/', '\\');
        return {LocationKind::Device, std::move(path)};
    }
    const std::string_view scheme = SchemeOf(location);
    if (scheme.empty()) {
        return HostPath(uri ? PercentDecoded(WithSlashes(location)) : WithSlashes(location),
                        hostFolder);
    }
    if (!EqualsAsciiNoCase(scheme, "file")) return {LocationKind::Network, {}};
    std::string_view rest = location.substr(scheme.size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualsAsciiNoCase(host, "localhost"))
            return {LocationKind::Network, {}};
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!rest.starts_with('/')) return {LocationKind::Outside, {}};
    return HostPath(PercentDecoded(WithSlashes(rest)), hostFolder);
}

}  // namespace melodeck
