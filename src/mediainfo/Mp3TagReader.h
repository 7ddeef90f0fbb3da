#pragma once
// CMp3TagReader: the tags of an MP3 file for ReadMediaInfo. Reads the ID3v2 tag
// (CMp3TagV2), then the ID3v1 tag (CMp3TagV1); the ID3v2 value wins unless it is empty.
// The composer, the album artist and the disc come from ID3v2 only.
//
// Threads: any thread; no shared state.
#include <string_view>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/Mp3TagValues.h"

namespace melodeck {

class CMp3TagReader {
  public:
    // Five values, each possibly empty (all empty when the file cannot be opened).
    static Mp3TagValues Read(std::u16string_view path, const FileAccessTable& files);
};

}  // namespace melodeck
