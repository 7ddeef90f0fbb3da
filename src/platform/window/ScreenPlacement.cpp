/*
 * Computes once, in the constructor, the rectangle and the factor that place a screen in a window,
 * and converts coordinates with them in both directions. If any size is zero or negative, the
 * factor stays 1 and ToWindow returns an empty rectangle.
 */
#include "platform/window/ScreenPlacement.h"

#include <cmath>

namespace melodeck {

ScreenPlacement::ScreenPlacement(Size screen, Size window) : screen_(screen) {
    if (screen.width <= 0 || screen.height <= 0 || window.width <= 0 || window.height <= 0) {
        return;
    }
    const double across = static_cast<double>(window.width) / screen.width;
    const double down = static_cast<double>(window.height) / screen.height;
    int width = 0;
    int height = 0;
    // A 320x240 screen in a 1000x700 window fits 3 times across and 2 times down, so the factor is
    // 2 and the 640x480 picture starts at (180, 110).
    if (const int whole = std::min(window.width / screen.width, window.height / screen.height);
        whole >= 1) {
        factor_ = whole;
        width = screen.width * whole;
        height = screen.height * whole;
    } else {
        // Smaller than the screen: the narrower fit decides, in whole numbers so that an
        // exact fit is not lost to rounding.
        factor_ = std::min(across, down);
        // In a 300x200 window the height decides: the width becomes 320 * 200 / 240 = 266.
        width = across <= down ? window.width : screen.width * window.height / screen.height;
        height = across <= down ? screen.height * window.width / screen.width : window.height;
    }
    shown_ =
        Rect::FromSize((window.width - width) / 2, (window.height - height) / 2, width, height);
}

bool ScreenPlacement::IsWholeFactor() const {
    return !shown_.IsEmpty() && shown_.Width() % screen_.width == 0 &&
           shown_.Width() / screen_.width == shown_.Height() / screen_.height &&
           shown_.Height() % screen_.height == 0;
}

Rect ScreenPlacement::ToWindow(const Rect& screenPart) const {
    const Rect part = screenPart.Intersect({0, 0, screen_.width, screen_.height});
    if (part.IsEmpty() || shown_.IsEmpty()) return {};
    auto x = [&](int v) {
        // The far edge is taken from shown_, so rounding of the factor cannot cost the last
        // column.
        return v == screen_.width ? shown_.right
                                  : shown_.left + static_cast<int>(std::floor(v * factor_));
    };
    auto y = [&](int v) {
        return v == screen_.height ? shown_.bottom
                                   : shown_.top + static_cast<int>(std::floor(v * factor_));
    };
    return {x(part.left), y(part.top), x(part.right), y(part.bottom)};
}

Point ScreenPlacement::ToScreen(Point windowPixel) const {
    // Rounded down, so that the border left of and above the picture stays off it.
    return {static_cast<int>(std::floor((windowPixel.x - shown_.left) / factor_)),
            static_cast<int>(std::floor((windowPixel.y - shown_.top) / factor_))};
}

}  // namespace melodeck
