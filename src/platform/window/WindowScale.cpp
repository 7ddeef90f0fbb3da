#include "platform/window/WindowScale.h"

#include <algorithm>

namespace melodeck {

WindowScale FitWindowScale(Size screen, Size workArea, int most) {
    most = std::clamp(most, 1, kMaxWindowScale);
    if (screen.width <= 0 || screen.height <= 0) return {1, {}};
    if (workArea.width <= 0 || workArea.height <= 0) {
        return {most, {screen.width * most, screen.height * most}};
    }
    const int fits = std::min(workArea.width / screen.width, workArea.height / screen.height);
    if (fits >= 1) {
        const int scale = std::min(fits, most);
        return {scale, {screen.width * scale, screen.height * scale}};
    }
    // The narrower direction decides, in whole numbers.
    if (static_cast<long long>(workArea.width) * screen.height <=
        static_cast<long long>(workArea.height) * screen.width) {
        return {1, {workArea.width, std::max(1, screen.height * workArea.width / screen.width)}};
    }
    return {1, {std::max(1, screen.width * workArea.height / screen.height), workArea.height}};
}

}  // namespace melodeck
