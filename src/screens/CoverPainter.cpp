/*
 * Centres a cover in its place and copies just the part that fits.
 */
#include "screens/CoverPainter.h"

#include "platform/canvas/Bitmap.h"

namespace melodeck {

void CoverPainter::Draw(Canvas& canvas, Rect place, const Bitmap* cover) {
    if (!cover || !cover->IsValid() || place.IsEmpty()) return;
    // A cover 100 wide in a place 80 wide at left 0 starts at -10, so its columns 10 to 89 are
    // shown.
    const Point at{place.left + (place.Width() - cover->Width()) / 2,
                   place.top + (place.Height() - cover->Height()) / 2};
    const Rect shown = Rect::FromSize(at.x, at.y, cover->Width(), cover->Height()).Intersect(place);
    canvas.Blit(*cover, shown.Offset(-at.x, -at.y), {shown.left, shown.top});
}

}  // namespace melodeck
