#pragma once
// The player's title line, which always scrolls: a title that fits its line is padded
// with blanks to the line's width and doubled, a longer one becomes "title, five
// blanks, title, five blanks"; the line moves 16 pixels per second while playing and
// stands still (keeping its offset) otherwise, wrapping at half the text's width.
//
// Threads: the UI thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Font.h"

namespace melodeck {

class TitleMarquee {
  public:
    static constexpr int kPixelsPerSecond = 16;

    void Rebuild(std::u16string_view title, const Font& font, int width, uint32_t now);
    // The timer step: moves the offset while playing; otherwise keeps it.
    void Tick(uint32_t now, bool playing);
    // Draws the line from the offset, clipped to `rect`.
    void Draw(Canvas& canvas, const Font& font, const Rect& rect, uint32_t format,
              Colour colour) const;

    const std::u16string& Text() const { return text_; }
    int Offset() const { return offset_; }
    int HalfWidth() const { return halfWidth_; }

  private:
    std::u16string text_;
    int offset_ = 0;
    uint32_t start_ = 0;
    int halfWidth_ = 0;
};

}  // namespace melodeck
