#pragma once
// What a screen's key handler says to the work view that gave it the key. Plain value.
namespace melodeck {

struct KeyResult {
    bool handled = false;  // false: the base work view's keys apply
    bool redraw = false;   // the main window must be redrawn
};

}  // namespace melodeck
