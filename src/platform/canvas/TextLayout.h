#pragma once
// Line breaking, alignment and end ellipsis for Canvas::DrawText, and the rendering of
// one line into a coverage mask. Internal to the canvas.
// Threads: any (rendering takes the font renderer lock).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Font.h"

namespace melodeck {

struct TextLine {
    std::u16string text;
    int x = 0;  // canvas coordinates of the line's top left
    int y = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    Rect extent;  // what DT_CALCRECT reports: rect's top left, widest line, all lines
};

TextLayout LayoutText(const Font& font, std::u16string_view text, const Rect& rect,
                      uint32_t format);

// `text` cut so that it and "..." fit `width` (the whole text when it fits).
std::u16string EllipsizeEnd(const Font& font, std::u16string_view text, int width);

// One rendered line: coverage 0..255 per pixel, the font's line height tall (or the
// face's rendering when that is taller) and as wide as the font measures it.
struct RenderedLine {
    bool IsValid() const { return !coverage.empty(); }
    uint32_t Coverage(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return coverage[static_cast<std::size_t>(y) * width + x];
    }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // rows of width
};

// Each run in the face that has its glyphs, on the font's baseline.
RenderedLine RenderLine(const Font& font, std::u16string_view line);

}  // namespace melodeck
