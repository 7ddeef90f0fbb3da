#pragma once
// Line breaking, alignment and end ellipsis for Canvas::DrawText, and the rendering of
// one line into a coverage mask. Internal to the canvas.
// Threads: any (rendering takes the font renderer lock).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Font.h"

struct SDL_Surface;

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

// One rendered line: coverage 0..255 per pixel.
class RenderedLine {
  public:
    RenderedLine() = default;
    ~RenderedLine();
    RenderedLine(RenderedLine&& other) noexcept;
    RenderedLine& operator=(RenderedLine&&) = delete;
    RenderedLine(const RenderedLine&) = delete;
    RenderedLine& operator=(const RenderedLine&) = delete;

    bool IsValid() const { return surface_ != nullptr; }
    uint32_t Coverage(int x, int y) const;
    int width = 0;
    int height = 0;

  private:
    friend RenderedLine RenderLine(const Font& font, std::u16string_view line);
    SDL_Surface* surface_ = nullptr;
    bool palette_ = false;  // 8-bit: index 0 is empty, others are ink
};

RenderedLine RenderLine(const Font& font, std::u16string_view line);

}  // namespace melodeck
