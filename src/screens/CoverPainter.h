#pragma once
// The song's cover in its place on the player screen (the skin's "cover" rectangle):
// the bitmap, made at the place's size by the cover cache, centred in it and clipped
// to it. Without a cover nothing is drawn, and the skin's background shows its
// placeholder there.
//
// Threads: the UI thread (the painter's).
#include "platform/canvas/Canvas.h"

namespace melodeck {

class Bitmap;

class CoverPainter {
  public:
    static void Draw(Canvas& canvas, Rect place, const Bitmap* cover);
};

}  // namespace melodeck
