#pragma once
// The data size of an ID3v2.4 frame. The format says sync-safe, but a widespread
// tagger writes plain 32-bit sizes in 2.4 tags; common readers take those too. A size
// field with a byte of 128 or more cannot be sync-safe and is read plain. Where both
// readings are possible (a frame of 128 bytes or more written plain, every byte below
// 128), the one that ends where the next frame, the padding or the end of the frame
// area begins wins; a frame id beats padding, and sync-safe wins a tie.
//
// Threads: one thread at a time (it reads through `file`).
#include <cstdint>

#include "mediainfo/TagFileReader.h"

namespace melodeck::id3 {

// `header`: the frame's 10 header bytes, read at `position`; `areaEnd`: the offset
// where the tag's frame area ends.
uint32_t Frame24Size(TagFileReader& file, const uint8_t* header, uint64_t position,
                     uint64_t areaEnd);

}  // namespace melodeck::id3
