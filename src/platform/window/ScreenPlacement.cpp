#include "platform/window/ScreenPlacement.h"

#include <cmath>

namespace melodeck {

ScreenPlacement::ScreenPlacement(Size screen, Size window) : screen_(screen) {
    if (screen.width <= 0 || screen.height <= 0 || window.width <= 0 || window.height <= 0) {
        return;
    }
    // The narrower fit decides; the other direction gets black bars on both sides.
    const double across = static_cast<double>(window.width) / screen.width;
    const double down = static_cast<double>(window.height) / screen.height;
    factor_ = std::min(across, down);
    // In whole numbers, so that an exact fit is not lost to rounding.
    const int width = across <= down ? window.width : screen.width * window.height / screen.height;
    const int height = across <= down ? screen.height * window.width / screen.width : window.height;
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
    // Truncated toward zero, as desktop toolkits map a logical size.
    return {static_cast<int>((windowPixel.x - shown_.left) / factor_),
            static_cast<int>((windowPixel.y - shown_.top) / factor_)};
}

}  // namespace melodeck
