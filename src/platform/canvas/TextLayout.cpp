/*
 * Breaks text into lines, places them in a rectangle and turns a line into a mask of pixel
 * coverage. LayoutText makes the lines, from line feeds and, with DT_WORDBREAK, through
 * WrapParagraph, and then shortens, measures and places them one after another. RenderLine draws a
 * line run by run into SDL surfaces and merges these into one RenderedLine. The two halves share
 * no state, so a line can be rendered without having been laid out.
 */
#include "platform/canvas/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/canvas/Canvas.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Splits off the head of a word wider than the width: as much as fits, up to the last
// path separator in it when there is one (a long path breaks between its folders).
std::u16string_view FittingHead(const Font& font, std::u16string_view word, int width) {
    std::size_t fit = font.FitCount(word, width);
    // At least one character is taken even when none fits, or the loop in WrapParagraph would
    // never end. A leading high surrogate takes its partner along, so that a pair is not split.
    if (fit == 0) fit = word.size() > 1 && word[0] >= 0xD800 && word[0] < 0xDC00 ? 2 : 1;
    std::size_t separator = word.substr(0, fit).find_last_of(u"/\\");
    // With nine units fitting, "/music/albums" is first cut to "/music/al"; its last separator is
    // at 6, so the head becomes "/music/". A separator at 0 is passed over, as it would leave a
    // head of one lone slash.
    if (separator != std::u16string_view::npos && separator > 0 && fit < word.size()) {
        fit = separator + 1;
    }
    return word.substr(0, fit);
}

// Greedy breaking at blanks; a word wider than the width is broken across lines.
void WrapParagraph(const Font& font, std::u16string_view paragraph, int width,
                   std::vector<std::u16string>* out) {
    std::u16string line;
    std::size_t pos = 0;
    // The test is <= because a paragraph that is empty or ends in a blank still has a last, empty
    // word at pos == size().
    while (pos <= paragraph.size()) {
        std::size_t blank = paragraph.find(u' ', pos);
        std::u16string_view word = paragraph.substr(
            pos, blank == std::u16string_view::npos ? std::u16string_view::npos : blank - pos);
        // An empty word, from two blanks in a row, adds its blank to a line already begun, so
        // inner spacing is kept; on an empty line it adds nothing, so leading blanks vanish.
        std::u16string candidate =
            line.empty() ? std::u16string(word) : line + u" " + std::u16string(word);
        if (font.Measure(candidate).width <= width) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) out->push_back(std::move(line));
            // Only a word too wide for a line of its own is cut up here. A width of zero or less
            // skips the cutting and leaves the word whole.
            while (width > 0 && font.Measure(word).width > width) {
                std::u16string_view head = FittingHead(font, word, width);
                out->emplace_back(head);
                word.remove_prefix(head.size());
            }
            // The rest of the word starts the next line, where later words may still join it. This
            // also gives `line` a definite value again after the move above.
            line = std::u16string(word);
        }
        if (blank == std::u16string_view::npos) break;
        pos = blank + 1;
    }
    out->push_back(std::move(line));
}

}  // namespace

std::u16string EllipsizeEnd(const Font& font, std::u16string_view text, int width) {
    if (font.Measure(text).width <= width) return std::u16string(text);
    static constexpr std::u16string_view kDots = u"...";
    int room = width - font.Measure(kDots).width;
    // Without room beside the dots no text is kept and the result is the dots alone.
    std::size_t keep = room > 0 ? font.FitCount(text, room) : 0;
    return std::u16string(text.substr(0, keep)) + std::u16string(kDots);
}

TextLayout LayoutText(const Font& font, std::u16string_view text, const Rect& rect,
                      uint32_t format) {
    std::vector<std::u16string> lines;
    if (format & DT_SINGLELINE) {
        // Line breaks do not break a single line, and no glyph stands for them.
        std::u16string line(text);
        std::erase_if(line, [](char16_t c) { return c == u'\r' || c == u'\n'; });
        lines.push_back(std::move(line));
    } else {
        // Each line feed ends a paragraph, so "a\r\nb" gives "a" and "b", an empty text gives one
        // empty line, and a final line feed adds an empty line.
        std::size_t pos = 0;
        while (true) {
            std::size_t lf = text.find(u'\n', pos);
            std::u16string_view paragraph = text.substr(
                pos, lf == std::u16string_view::npos ? std::u16string_view::npos : lf - pos);
            if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.remove_suffix(1);
            if (format & DT_WORDBREAK) {
                WrapParagraph(font, paragraph, rect.Width(), &lines);
            } else {
                lines.emplace_back(paragraph);
            }
            if (lf == std::u16string_view::npos) break;
            pos = lf + 1;
        }
    }
    TextLayout layout;
    const int lineHeight = font.Height();
    int y = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            y = rect.top + (rect.Height() - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = rect.bottom - lineHeight;
        }
    }
    int widest = 0;
    for (std::u16string& line : lines) {
        // Shortening comes before measuring, so that alignment and the extent use the text that is
        // really shown.
        if (format & DT_END_ELLIPSIS) line = EllipsizeEnd(font, line, rect.Width());
        int w = font.Measure(line).width;
        widest = std::max(widest, w);
        int x = rect.left;
        if (format & DT_CENTER) {
            x = rect.left + (rect.Width() - w) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - w;
        }
        layout.lines.push_back({std::move(line), x, y});
        y += lineHeight;
    }
    // The extent starts at the rectangle's top left even when the lines are centred or set right
    // or bottom; it tells a size, not where the lines were put.
    layout.extent = Rect::FromSize(rect.left, rect.top, widest,
                                   lineHeight * static_cast<int>(layout.lines.size()));
    return layout;
}

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A run's rendering and where it goes in the line.
struct PlacedRun {
    // Owned by the run. RenderLine replaces it with the form AddCoverage can read, or null when
    // the conversion fails.
    Surface surface;
    int x = 0;
    int y = 0;
};

// Coverage 0..255 of an 8-bit (index 0 empty, others ink) or ARGB surface, or nullptr
// when the surface has another format and cannot be converted.
Surface AsCoverageSource(Surface surface) {
    // The surface must not be null. One that is readable already is handed back as it is;
    // otherwise the source is freed on return and the caller owns the copy.
    if (surface->format->BytesPerPixel == 1 ||
        surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        return surface;
    }
    return Surface(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Adds a run's coverage at its place, keeping the stronger of overlapping pixels.
void AddCoverage(const PlacedRun& run, RenderedLine* line) {
    const SDL_Surface* s = run.surface.get();
    const bool palette = s->format->BytesPerPixel == 1;
    const int top = std::max(0, -run.y);
    const int bottom = std::min(s->h, line->height - run.y);
    const int right = std::min(s->w, line->width - run.x);
    for (int sy = top; sy < bottom; ++sy) {
        // Rows are pitch bytes apart, which can be more than the width in pixels.
        const uint8_t* in = static_cast<const uint8_t*>(s->pixels) + sy * s->pitch;
        uint8_t* out = &line->coverage[static_cast<std::size_t>(sy + run.y) * line->width];
        for (int sx = std::max(0, -run.x); sx < right; ++sx) {
            uint32_t a = palette ? (in[sx] != 0 ? 255u : 0u)
                                 : reinterpret_cast<const uint32_t*>(in)[sx] >> 24;
            uint8_t& pixel = out[sx + run.x];
            pixel = std::max(pixel, static_cast<uint8_t>(a));
        }
    }
}

}  // namespace

RenderedLine RenderLine(const Font& font, std::u16string_view line) {
    RenderedLine result;
    if (!font.IsValid() || line.empty()) return result;
    const SDL_Color white{255, 255, 255, 255};
    std::vector<PlacedRun> placed;
    int width = 0;
    int height = font.Height();
    {
        // The lock covers preparing, measuring and drawing each run. It is released before the
        // merging below, which works only on surfaces this call owns.
        auto lock = LockFontRenderer();
        int x = 0;
        for (const FontRun& run : font.Runs(line)) {
            const int advance = Font::Prepare(run);
            Surface surface(font.IsNonAntialiased()
                                ? TTF_RenderUTF8_Solid(run.face, run.utf8.c_str(), white)
                                : TTF_RenderUTF8_Blended(run.face, run.utf8.c_str(), white));
            if (surface != nullptr) {
                // Fallback faces sit on the font's baseline; the line keeps the font's height.
                const bool own = run.face == font.Handle();
                // A fallback face with ascent 12 in a font with ascent 15 is moved down 3 rows, so
                // that both stand on one baseline. What then reaches beyond the line's height is
                // clipped by AddCoverage.
                int y = own ? 0 : font.Ascent() - TTF_FontAscent(run.face);
                if (own) height = std::max(height, surface->h);
                width = std::max(width, x + surface->w);
                placed.push_back({std::move(surface), x, y});
            }
            // The pen moves on even when a run could not be drawn, so the runs after it keep their
            // places.
            x += advance;
        }
        // The surfaces may end before the last advance, as with trailing blanks, or reach past it;
        // the mask takes the larger width.
        width = std::max(width, x);
    }
    if (width <= 0 || height <= 0) return result;
    result.width = width;
    result.height = height;
    result.coverage.assign(static_cast<std::size_t>(width) * height, 0);
    for (PlacedRun& run : placed) {
        run.surface = AsCoverageSource(std::move(run.surface));
        if (run.surface == nullptr) continue;
        AddCoverage(run, &result);
    }
    return result;
}

}  // namespace melodeck
