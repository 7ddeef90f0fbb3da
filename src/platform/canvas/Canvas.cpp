/*
 * Stateless helpers that reach the surface only through the virtual Fill, Blit and
 * TransparentBlit, so clipping is left to the concrete canvas.
 */
#include "platform/canvas/Canvas.h"

#include "platform/canvas/Bitmap.h"

namespace melodeck {

void Canvas::DrawBitmap(const Bitmap& bitmap, Point destination) {
    Blit(bitmap, bitmap.Bounds(), destination);
}

void Canvas::DrawTransparent(const Bitmap& bitmap, Point destination, Colour key) {
    TransparentBlit(bitmap, bitmap.Bounds(),
                    Rect::FromSize(destination.x, destination.y, bitmap.Width(), bitmap.Height()),
                    key);
}

void Canvas::Frame(const Rect& rect, int thickness, Colour colour) {
    if (rect.IsEmpty() || thickness <= 0) return;
    // Keeps the strips inside the rectangle: a 10 x 4 frame of thickness 6 gets t = 4, so the top
    // strip fills it and the side strips come out empty.
    int t = std::min({thickness, rect.Width(), rect.Height()});
    Fill({rect.left, rect.top, rect.right, rect.top + t}, colour);
    Fill({rect.left, rect.bottom - t, rect.right, rect.bottom}, colour);
    Fill({rect.left, rect.top + t, rect.left + t, rect.bottom - t}, colour);
    Fill({rect.right - t, rect.top + t, rect.right, rect.bottom - t}, colour);
}

}  // namespace melodeck
