#pragma once
// JPEG pictures decoded through libjpeg at a reduced scale (1/2, 1/4, 1/8) where that
// still covers the size wanted: a 3000 x 3000 cover shown at 200 x 200 is decoded at
// 375 x 375, in a sixty-fourth of the memory and the time. The decoder's own memory is
// capped (kMaxJpegDecoderBytes), so that a progressive picture, whose coefficients are
// all held, fails instead of growing; damaged data fails at the first error (libjpeg's
// messages are kept off stderr).
//
// Threads: any; no shared state.
#include <cstdint>
#include <span>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Geometry.h"

namespace melodeck {

inline constexpr int64_t kMaxJpegDecoderBytes = 96 * 1024 * 1024;

// Decodes at the smallest scale whose picture is at least `atLeast` in both directions
// (its full size when it is smaller than that); false for data libjpeg refuses or a
// picture of more than `maxPixels` at that scale. *out is set only on success.
bool DecodeJpegScaled(std::span<const uint8_t> bytes, Size atLeast, int64_t maxPixels, Bitmap* out);

}  // namespace melodeck
