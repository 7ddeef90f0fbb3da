#pragma once
// Where the screen shows in a desktop window of any size: at the largest whole scale
// that fits the window (every screen pixel a square of window pixels, nearest neighbour,
// never a blur), centred, the rest of the window a plain border; only a window smaller
// than the screen shrinks it, with the aspect kept. Maps screen parts to window pixels
// (to present what changed) and window pixels back to the screen (the stylus).
//
// Threads: a plain value; any thread.
#include "platform/canvas/Geometry.h"

namespace melodeck {

class ScreenPlacement {
  public:
    ScreenPlacement(Size screen, Size window);

    // The whole screen's rectangle in the window.
    Rect Shown() const { return shown_; }
    // Whether each screen pixel covers a whole square of window pixels, so that a part
    // of the screen scales to exactly the pixels it has in the whole picture.
    bool IsWholeFactor() const;
    // A part of the screen in window pixels (screen parts are clipped to the screen).
    Rect ToWindow(const Rect& screenPart) const;
    // The screen pixel under a window pixel; on the border it lies off the screen.
    Point ToScreen(Point windowPixel) const;

  private:
    Size screen_;
    Rect shown_;
    double factor_ = 1;
};

}  // namespace melodeck
