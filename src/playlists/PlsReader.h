#pragma once
// PLS playlists of other programs: the lines "File<n>=<location>" (the key in any
// case, white space around key and value trimmed) in the order of their numbers, lines
// of one number in file order. Titles, lengths, the entry count and the section header
// are not needed. A UTF-8 byte-order mark at the start is dropped and told.
//
// Threads: pure function.
#include <string_view>

#include "playlists/PlaylistLocations.h"

namespace melodeck {

PlaylistLocations ParsePls(std::string_view bytes);

}  // namespace melodeck
