#pragma once
// Pictures resized for the screen with a filter that keeps their look: shrinking
// averages every source pixel by the part of it that each new pixel covers (area
// averaging), enlarging interpolates linearly between neighbours. Colours are averaged
// weighted by their alpha, so transparent pixels leave no dark fringe.
//
// Threads: any; the source must not change meanwhile.
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Geometry.h"

namespace melodeck {

// The part `from` of `source` (clipped to it) at the size `to`; invalid when either is
// empty.
Bitmap ScaleBitmap(const Bitmap& source, Rect from, Size to);
// The largest centred square of `source`, at `side` x `side` (covers fill their place).
Bitmap ScaleToSquare(const Bitmap& source, int side);

}  // namespace melodeck
