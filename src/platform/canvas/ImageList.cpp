/*
 * Cuts a strip into images of one fixed size, each stored with its own bitmap and mask, and draws
 * them by index with the mask as transparent key.
 */
#include "platform/canvas/ImageList.h"

#include "platform/canvas/BitmapCanvas.h"

namespace melodeck {

ImageList::ImageList(int width, int height) : width_(width), height_(height) {}

int ImageList::Add(const Bitmap& strip, Colour mask) {
    if (!strip.IsValid() || width_ <= 0 || height_ <= 0) return -1;
    int first = Count();
    // With width 32, a strip of 70 gives 2 images and its last 6 columns are left out; a strip of
    // 20 still gives one.
    int pieces = std::max(1, strip.Width() / width_);
    for (int i = 0; i < pieces; ++i) {
        // Parts the strip does not cover stay in the mask colour, so they draw nothing.
        Colour background = mask == kNoColour ? 0 : mask;
        Bitmap image(width_, height_, background);
        // The canvas refers to image without owning it, so drawing must finish before the move
        // below.
        BitmapCanvas canvas(image);
        canvas.Blit(strip, Rect::FromSize(i * width_, 0, width_, height_), {0, 0});
        images_.push_back({std::move(image), mask});
    }
    return first;
}

bool ImageList::Draw(Canvas& canvas, int index, Point at) const {
    if (index < 0 || index >= Count()) return false;
    const Entry& entry = images_[static_cast<std::size_t>(index)];
    canvas.TransparentBlit(entry.image, entry.image.Bounds(),
                           Rect::FromSize(at.x, at.y, width_, height_), entry.mask);
    return true;
}

}  // namespace melodeck
