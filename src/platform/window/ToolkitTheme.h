#pragma once
// The colours and font face the toolkit's own windows draw with: message boxes, the edit
// dialog and its field, popup and context menus, the soft-key bar, the progress popup,
// the scroll indicator and the wait mark; and the plain border around the screen in a
// desktop window larger than it. The defaults are a plain light look; the
// application gives the window system the look of its skin (SetTheme), so that these
// windows belong to the screens around them.
//
// Threads: the window system keeps one theme; SetTheme and Theme on the UI thread (the
// screen presenter reads its colours under the window system's lock).
#include <string>

#include "platform/canvas/Geometry.h"

namespace melodeck {

struct ToolkitTheme {
    Colour surface = 0xFFFFFF;                // dialog and menu background
    Colour text = 0x000000;                   // text on the surface
    Colour grayText = Rgb(0xA0, 0xA0, 0xA0);  // grayed items, separators
    Colour frame = Rgb(0x40, 0x40, 0x40);     // borders
    Colour accent = Rgb(0x30, 0x60, 0xC0);    // caption, focus, highlight, progress
    Colour accentText = 0xFFFFFF;             // text on the accent
    Colour control = Rgb(0xE0, 0xE0, 0xE0);   // buttons, the progress track
    Colour controlText = 0x000000;
    Colour warning = Rgb(0xF0, 0xB0, 0x00);  // the exclamation mark
    Colour bar = Rgb(0x28, 0x30, 0x38);      // the soft-key bar
    Colour barText = 0xFFFFFF;
    Colour barGrayText = Rgb(0x80, 0x80, 0x80);
    Colour scrollTrack = Rgb(0xD8, 0xD8, 0xD8);
    Colour scrollThumb = Rgb(0x70, 0x70, 0x70);
    Colour desktop = Rgb(0x10, 0x10, 0x10);  // the desktop window around the screen
    std::u16string face = u"Tahoma";
};

}  // namespace melodeck
