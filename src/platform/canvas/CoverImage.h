#pragma once
// A cover picture (the bytes of a JPEG, PNG or BMP file) made into the square bitmap a
// screen shows: decoded, its largest centred square taken and scaled to `side` pixels
// (BitmapScaler). The size the header declares is checked before anything is decoded:
// a JPEG of more than kMaxCoverJpegPixels and any other picture of more than
// 4096 x 4096 (ImageFile) is refused, a JPEG is decoded at the smallest scale that still
// covers `side` (JpegDecoder), and damaged data fails; memory stays bounded either way.
//
// Threads: any; no shared state (the cover worker calls it).
#include <cstdint>
#include <span>

#include "platform/canvas/Bitmap.h"

namespace melodeck {

inline constexpr int64_t kMaxCoverJpegPixels = 64 * 1000 * 1000;

// False for what cannot be shown (*out is then left alone).
bool DecodeCover(std::span<const uint8_t> bytes, int side, Bitmap* out);

}  // namespace melodeck
