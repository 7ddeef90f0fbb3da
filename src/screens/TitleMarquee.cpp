/*
 * Rebuild stores the padded title twice in a row, Tick turns elapsed time into a pixel offset
 * below half the text's width, and Draw shifts the line left by it. Because both halves are equal,
 * jumping from the end of the first half back to 0 shows the same picture.
 */
#include "screens/TitleMarquee.h"

#include <algorithm>

#include "platform/clock/Clock.h"

namespace melodeck {

void TitleMarquee::Rebuild(std::u16string_view title, const Font& font, int width, uint32_t now) {
    std::u16string half;
    if (font.Measure(title).width <= width) {
        // Blanks up to the line's width: the characters that fit, plus one.
        half = std::u16string(title);
        const int blank = std::max(1, font.Measure(u" ").width);
        // Appends more blanks than the line can hold, then trims to one character past what fits.
        half.append(static_cast<std::size_t>(width / blank + 2), u' ');
        half.resize(std::min(half.size(), font.FitCount(half, width) + 1));
    } else {
        half = std::u16string(title) + u"     ";
    }
    text_ = half + half;
    halfWidth_ = font.Measure(half).width;
    offset_ = 0;
    start_ = now;
}

void TitleMarquee::Tick(uint32_t now, bool playing) {
    if (halfWidth_ <= 0) return;
    if (playing) {
        // With a half of 100 pixels, 7000 ms give 112 pixels, so the offset is 12. The 64-bit
        // product cannot overflow.
        const uint64_t elapsed = Elapsed(start_, now);
        offset_ =
            static_cast<int>(elapsed * kPixelsPerSecond / 1000 % static_cast<uint64_t>(halfWidth_));
    } else {
        // Keeps moving the start while paused so that playback resumes at the same offset: 40
        // pixels put it 2500 ms before now. Unsigned wraparound is harmless here.
        start_ =
            now - static_cast<uint32_t>(static_cast<uint64_t>(offset_) * 1000 / kPixelsPerSecond);
    }
}

void TitleMarquee::Draw(Canvas& canvas, const Font& font, const Rect& rect, uint32_t format,
                        Colour colour) const {
    if (rect.IsEmpty() || text_.empty()) return;
    const Rect oldClip = canvas.GetClip();
    canvas.SetClip(oldClip.Intersect(rect));
    // The negative shift pushes the scrolled part out of the clip at the left.
    const Rect line{rect.left - offset_, rect.top,
                    rect.left - offset_ + 2 * halfWidth_ + rect.Width(), rect.bottom};
    // Only the vertical placement of the skin's format applies: the line always runs
    // from its left edge.
    canvas.DrawText(font, text_, line,
                    (format & (DT_VCENTER | DT_BOTTOM)) | DT_SINGLELINE | DT_LEFT, colour);
    canvas.SetClip(oldClip);
}

}  // namespace melodeck
