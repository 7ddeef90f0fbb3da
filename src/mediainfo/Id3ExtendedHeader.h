#pragma once
// Steps over an ID3v2 tag's extended header (flag 0x40), so that the frame readers
// start at its first frame.
//
// Threads: one thread at a time (it reads through `file`).
#include <cstdint>

#include "mediainfo/TagFileReader.h"

namespace melodeck::id3 {

// `position`: where the extended header would start (after the tag header), moved past
// it; `area`: the frame area's size, less the extended header. False when its size
// field cannot be read.
bool SkipExtendedHeader(TagFileReader& file, uint8_t version, uint8_t flags, uint64_t* position,
                        uint64_t* area);

}  // namespace melodeck::id3
