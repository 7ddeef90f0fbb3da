#pragma once
// How big the desktop window opens: the largest whole scale (desktop pixels per screen
// pixel, at most `most`) whose window fits the desktop's work area, never below 1; when
// not even scale 1 fits, the largest window of the screen's shape that does (the
// picture then shrinks), so that the window never opens off the screen. An unknown
// (empty) work area takes `most`.
//
// Threads: a plain function; any thread.
#include "platform/canvas/Geometry.h"

namespace melodeck {

inline constexpr int kMaxWindowScale = 4;

struct WindowScale {
    int scale = 1;
    Size window;
};

WindowScale FitWindowScale(Size screen, Size workArea, int most = kMaxWindowScale);

}  // namespace melodeck
