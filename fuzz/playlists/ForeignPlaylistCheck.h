#pragma once
// What every reader of other programs' playlists must hold for any input: no more
// entries than the limit (and the cut told only at it), each location trimmed and not
// empty, and each read as a location of the kind it says.
#include <string_view>

#include "playlists/AsxReader.h"
#include "playlists/PlaylistLocation.h"
#include "playlists/PlaylistLocations.h"

namespace melodeck::fuzz {

inline void CheckLocations(const PlaylistLocations& read, bool lines) {
    if (read.locations.size() > kAsxMaxReferences) __builtin_trap();
    if (read.cut && read.locations.size() != kAsxMaxReferences) __builtin_trap();
    for (const std::string& location : read.locations) {
        if (location.empty() || TrimBlanks(location).size() != location.size()) __builtin_trap();
        if (lines && location.find_first_of("\r\n") != std::string::npos) __builtin_trap();
        for (bool uri : {false, true}) {
            const PlaylistLocation at = ReadLocation(location, uri, "/playlists");
            if (at.kind == LocationKind::Host && !at.path.starts_with('/')) __builtin_trap();
            if (at.kind == LocationKind::Device &&
                (!at.path.starts_with('\\') || at.path.find('/') != std::string::npos)) {
                __builtin_trap();
            }
        }
    }
}

}  // namespace melodeck::fuzz
