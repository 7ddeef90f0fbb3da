#pragma once
// What the readers of other programs' playlists (M3U, PLS, XSPF) take from a file's
// bytes: the location of each entry as written (a path or a URI, in the file's own
// bytes), in playlist order, and whether the file began with a UTF-8 byte-order mark.
// ForeignPlaylistReader turns the locations into device paths.
//
// At most kAsxMaxReferences locations are taken, as from an ASX file; `cut` tells that
// more were left out.
//
// Threads: pure data and functions.
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

struct PlaylistLocations {
    std::vector<std::string> locations;
    bool utf8Mark = false;
    bool cut = false;

    // False (and `cut` set) when the list is full.
    bool Add(std::string_view location);
};

// Drops a leading UTF-8 byte-order mark; true when there was one.
bool DropUtf8Mark(std::string_view* bytes);
// The lines of a text, each ended by LF, CR LF or CR (not part of the line).
std::vector<std::string_view> SplitLines(std::string_view bytes);
// Without ASCII white space (space, tab, line breaks, VT, FF) at either end.
std::string_view TrimBlanks(std::string_view s);
// Equal when only the case of ASCII letters differs (names, keys and schemes).
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
// The value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char c);

}  // namespace melodeck
