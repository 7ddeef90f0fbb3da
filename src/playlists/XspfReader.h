#pragma once
// XSPF playlists of other programs: the first <location> of each <track> of the
// <trackList> (a track's further locations are alternatives of the same song; the
// playlist's own <location> outside the track list is not an entry). The text is UTF-8
// with character and the five named entities decoded, CDATA taken as it stands and white
// space around it trimmed; element names compare ignoring ASCII case and any namespace
// prefix. Comments, processing instructions and declarations are passed over; the rest
// of the markup is not checked, so a damaged file yields what can be read of it. A
// UTF-8 byte-order mark at the start is dropped and told.
//
// Threads: pure function.
#include <string_view>

#include "playlists/PlaylistLocations.h"

namespace melodeck {

PlaylistLocations ParseXspf(std::string_view bytes);

}  // namespace melodeck
