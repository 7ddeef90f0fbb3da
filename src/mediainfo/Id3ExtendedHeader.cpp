/*
 * Moves the start of a frame walk past the extended header and shrinks the area by the same
 * amount, but never below zero, so an oversized header leaves the walk nothing to read.
 */
#include "mediainfo/Id3ExtendedHeader.h"

#include <algorithm>

#include "mediainfo/Id3Text.h"

namespace melodeck::id3 {

bool SkipExtendedHeader(TagFileReader& file, uint8_t version, uint8_t flags, uint64_t* position,
                        uint64_t* area) {
    if (!(flags & 0x40)) return true;
    uint8_t sizeBytes[4];
    // On failure neither `position` nor `area` has been changed.
    if (file.ReadAt(*position, sizeBytes, 4) != 4) return false;
    // 2.3 counts the bytes after the size field, 2.4 the whole extended header.
    const uint64_t extended = version == 3 ? uint64_t{BigEndian32(sizeBytes)} + 4
                                           : std::max<uint64_t>(SyncSafe(sizeBytes), 4);
    *position += extended;
    *area = *area > extended ? *area - extended : 0;
    return true;
}

}  // namespace melodeck::id3
