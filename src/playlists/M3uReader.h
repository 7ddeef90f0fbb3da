#pragma once
// M3U playlists of other programs (.m3u and .m3u8), with or without the extended
// header: each line (ended by LF, CR LF or CR) is one location, white space around it
// trimmed; empty lines and lines beginning with "#" (#EXTM3U, #EXTINF and any other
// comment) are not. A UTF-8 byte-order mark at the start is dropped and told.
//
// Threads: pure function.
#include <string_view>

#include "playlists/PlaylistLocations.h"

namespace melodeck {

PlaylistLocations ParseM3u(std::string_view bytes);

}  // namespace melodeck
