#pragma once
// A list of images of one size, drawn by index, each with an optional transparent
// colour (the platform's masked image lists).
//
// Threads: one thread at a time.
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"

namespace melodeck {

class ImageList {
  public:
    ImageList(int width, int height);

    // Adds the images of `strip`, cut left to right into pieces of the list's width
    // (a bitmap narrower than the width adds one image, its missing part left empty).
    // Pixels of colour `mask` are transparent; kNoColour draws every pixel. Returns the
    // index of the first added image, -1 when the bitmap is empty.
    int Add(const Bitmap& strip, Colour mask = kNoColour);
    int Count() const { return static_cast<int>(images_.size()); }
    Size ImageSize() const { return {width_, height_}; }
    // False for an index out of range.
    bool Draw(Canvas& canvas, int index, Point at) const;

  private:
    struct Entry {
        Bitmap image;
        Colour mask;
    };
    int width_;
    int height_;
    std::vector<Entry> images_;
};

}  // namespace melodeck
