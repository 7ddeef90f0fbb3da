/*
 * Collects the trimmed lines that are neither empty nor comments as locations, until the list
 * refuses one.
 */
#include "playlists/M3uReader.h"

namespace melodeck {

PlaylistLocations ParseM3u(std::string_view bytes) {
    PlaylistLocations out;
    out.utf8Mark = DropUtf8Mark(&bytes);
    for (std::string_view line : SplitLines(bytes)) {
        line = TrimBlanks(line);
        if (line.empty() || line[0] == '#') continue;
        if (!out.Add(line)) break;
    }
    return out;
}

}  // namespace melodeck
