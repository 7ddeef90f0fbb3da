#include "platform/canvas/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "platform/canvas/Canvas.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Splits off the head of a word wider than the width: as much as fits, up to the last
// path separator in it when there is one (a long path breaks between its folders).
std::u16string_view FittingHead(const Font& font, std::u16string_view word, int width) {
    std::size_t fit = font.FitCount(word, width);
    if (fit == 0) fit = word.size() > 1 && word[0] >= 0xD800 && word[0] < 0xDC00 ? 2 : 1;
    std::size_t separator = word.substr(0, fit).find_last_of(u"/\\");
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
    while (pos <= paragraph.size()) {
        std::size_t blank = paragraph.find(u' ', pos);
        std::u16string_view word = paragraph.substr(
            pos, blank == std::u16string_view::npos ? std::u16string_view::npos : blank - pos);
        std::u16string candidate =
            line.empty() ? std::u16string(word) : line + u" " + std::u16string(word);
        if (font.Measure(candidate).width <= width) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) out->push_back(std::move(line));
            while (width > 0 && font.Measure(word).width > width) {
                std::u16string_view head = FittingHead(font, word, width);
                out->emplace_back(head);
                word.remove_prefix(head.size());
            }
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
    layout.extent = Rect::FromSize(rect.left, rect.top, widest,
                                   lineHeight * static_cast<int>(layout.lines.size()));
    return layout;
}

RenderedLine::~RenderedLine() {
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

RenderedLine::RenderedLine(RenderedLine&& other) noexcept
    : width(other.width),
      height(other.height),
      surface_(std::exchange(other.surface_, nullptr)),
      palette_(other.palette_) {}

uint32_t RenderedLine::Coverage(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    if (palette_) return row[x] != 0 ? 255 : 0;
    return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
}

RenderedLine RenderLine(const Font& font, std::u16string_view line) {
    RenderedLine result;
    if (!font.IsValid() || line.empty()) return result;
    std::string utf8 = text::ToUtf8(line);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    {
        auto lock = LockFontRenderer();
        surface = font.IsNonAntialiased()
                      ? TTF_RenderUTF8_Solid(font.Handle(), utf8.c_str(), white)
                      : TTF_RenderUTF8_Blended(font.Handle(), utf8.c_str(), white);
    }
    if (surface == nullptr) return result;
    if (surface->format->BytesPerPixel == 1) {
        result.palette_ = true;
    } else if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (surface == nullptr) return result;
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);  // software surfaces: never
    result.surface_ = surface;
    result.width = surface->w;
    result.height = surface->h;
    return result;
}

}  // namespace melodeck
