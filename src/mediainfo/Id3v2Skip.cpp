/*
 * Sums header, sync-safe body and optional footer: size bytes 00 00 02 01 with flag 0x10 give 10 +
 * 257 + 10 = 277.
 */
#include "mediainfo/Id3v2Skip.h"

#include <cstring>

#include "mediainfo/Id3Text.h"

namespace melodeck {

uint64_t Id3v2TagSize(const uint8_t* head, std::size_t bytes) {
    if (bytes < 10 || std::memcmp(head, "ID3", 3) != 0) return 0;
    const bool footer = (head[5] & 0x10) != 0;
    return 10 + uint64_t{id3::SyncSafe(head + 6)} + (footer ? 10 : 0);
}

}  // namespace melodeck
