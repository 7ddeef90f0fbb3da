#pragma once
// Shared pieces of the media-information fuzz targets: the input as an in-memory file
// and the checks every result must pass.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mediainfo/MemoryFileSource.h"
#include "mediainfo/SongInfo.h"

namespace melodeck::fuzz {

inline std::string Bytes(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline void CheckBounded(const SongInfo& info) {
    for (const auto* f : {&info.title, &info.album, &info.artist, &info.genre, &info.composer}) {
        Check(f->size() <= 259);
    }
}

// Fields of readers that join several values ("A / B") before the caller cuts them:
// the join stops once a field is longer than the program keeps, and every value comes
// from the file's bytes.
inline void CheckJoined(const SongInfo& info, std::size_t fileSize) {
    for (const auto* f : {&info.title, &info.album, &info.artist, &info.genre, &info.composer}) {
        Check(f->size() <= 2 * 259 + 3);
        Check(f->size() <= fileSize);
    }
}

}  // namespace melodeck::fuzz
