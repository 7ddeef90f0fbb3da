#pragma once
// Where the playback controller gets a song's title, artist and album: the library
// (through the library manager) or, in tools without a library, the file's own tags.
//
// Threads: called on the thread that asks the controller for song information (the
// main thread), with none of the controller's locks held.
#include <string_view>

#include "mediainfo/SongInfo.h"

namespace melodeck {

class SongInfoProvider {
  public:
    virtual ~SongInfoProvider() = default;
    // 1 when info was found for the path; 0 otherwise.
    virtual int GetSongInfo(std::u16string_view path, SongInfo* info) = 0;
};

}  // namespace melodeck
