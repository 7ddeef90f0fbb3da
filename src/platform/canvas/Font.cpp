/*
 * Turns a font description into an open SDL_ttf handle and measures text with it. Create resolves
 * the face to a file, opens it, corrects the size and moves the finished Font to the caller;
 * measuring then works on that handle. One process-wide lock guards the SDL_ttf calls, and it is
 * not recursive: code that holds it must not measure text or destroy a valid Font.
 */
#include "platform/canvas/Font.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/canvas/FontMatcher.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

constexpr int kDefaultHeight = 16;
constexpr int kBoldWeight = 600;

std::mutex& RendererMutex() {
    static std::mutex mutex;
    return mutex;
}

// Called with the renderer lock held.
bool EnsureTtf() {
    // The outcome of the first attempt is kept, so after a failed start every later Create fails
    // as well.
    static bool ready = TTF_Init() == 0;
    return ready;
}

}  // namespace

std::unique_lock<std::mutex> LockFontRenderer() {
    return std::unique_lock(RendererMutex());
}

Font::~Font() {
    if (font_ != nullptr) {
        auto lock = LockFontRenderer();
        TTF_CloseFont(font_);
    }
}

// Taking the handle by exchange leaves the source null, so its destructor closes nothing and the
// font has one owner.
Font::Font(Font&& other) noexcept
    : font_(std::exchange(other.font_, nullptr)),
      spec_(std::move(other.spec_)),
      file_(std::move(other.file_)),
      height_(other.height_),
      ascent_(other.ascent_) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (font_ != nullptr) {
            auto lock = LockFontRenderer();
            TTF_CloseFont(font_);
        }
        font_ = std::exchange(other.font_, nullptr);
        spec_ = std::move(other.spec_);
        file_ = std::move(other.file_);
        height_ = other.height_;
        ascent_ = other.ascent_;
    }
    return *this;
}

bool Font::Create(const FontSpec& spec, Font* out) {
    if (out == nullptr) return false;
    std::string face = spec.face.empty() ? std::string("Tahoma") : text::ToUtf8(spec.face);
    int weight = spec.weight <= 0 ? 400 : std::min(spec.weight, 1000);
    FontFile file = MatchFontFile(face, weight);
    if (file.path.empty()) return false;

    auto lock = LockFontRenderer();
    if (!EnsureTtf()) {
        diag::Report("Font::Create: SDL_ttf cannot start: %s", TTF_GetError());
        return false;
    }
    // Height 0 counts as a cell height too, so the default of 16 is a line height, not an em
    // height.
    bool cellHeight = spec.height >= 0;
    // Clamping comes before abs because abs(INT_MIN) would overflow.
    int wanted = spec.height == 0
                     ? kDefaultHeight
                     : std::abs(std::clamp(spec.height, -kMaxFontHeight, kMaxFontHeight));
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), wanted, file.index);
    if (font == nullptr) {
        diag::Report("Font::Create: %s: %s", file.path.c_str(), TTF_GetError());
        return false;
    }
    if (cellHeight) {
        // The size is an em height; scale it so that the line height is what was asked.
        int lineHeight = TTF_FontHeight(font);
        if (lineHeight > 0 && lineHeight != wanted) {
            // Takes line height as proportional to em height: if 16 was asked and size 16 gives
            // lines of 19, the new size is 16 * 16 / 19 = 13.47, rounded to 13. The result can
            // still be a pixel off, so the real height is read back below.
            int em =
                static_cast<int>(std::lround(static_cast<double>(wanted) * wanted / lineHeight));
            if (em < 1) em = 1;
            TTF_SetFontSize(font, em);
        }
    }
    // Emboldening is skipped for a file that is bold already, which would otherwise be thickened
    // twice.
    if (weight >= kBoldWeight && !file.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (spec.quality == FONT_QUALITY_NONANTIALIASED) TTF_SetFontHinting(font, TTF_HINTING_MONO);

    Font result;
    result.font_ = font;
    result.spec_ = spec;
    result.file_ = file.path;
    result.height_ = TTF_FontHeight(font);
    result.ascent_ = TTF_FontAscent(font);
    // Must come before the move: when *out already holds a font, the assignment closes it and
    // takes this same lock, which would deadlock.
    lock.unlock();
    *out = std::move(result);
    return true;
}

Size Font::Measure(std::u16string_view text) const {
    if (font_ == nullptr) return {};
    if (text.empty()) return {0, height_};
    std::string utf8 = text::ToUtf8(text);
    int w = 0;
    int h = 0;
    auto lock = LockFontRenderer();
    // A failed measurement counts as width 0, which FitCount reads as text that fits.
    if (TTF_SizeUTF8(font_, utf8.c_str(), &w, &h) != 0) return {0, height_};
    return {w, height_};
}

std::size_t Font::FitCount(std::u16string_view text, int width) const {
    if (font_ == nullptr || width <= 0) return 0;
    if (Measure(text).width <= width) return text.size();
    // Cut points that never split a surrogate pair; widths grow with the length, so a
    // binary search finds the longest prefix that fits.
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // A low surrogate at i means that cutting there would separate it from its high half.
        if (text[i] < 0xDC00 || text[i] > 0xDFFF) cuts.push_back(i);
    }
    std::size_t low = 0;  // number of cut points known to fit
    std::size_t high = cuts.size();
    while (low < high) {
        // Rounds up so that low = mid always advances; with low 0 and high 1, rounding down would
        // give 0 and never end.
        std::size_t mid = (low + high + 1) / 2;
        if (Measure(text.substr(0, cuts[mid - 1])).width <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Zero means that not even the first character fits.
    return low == 0 ? 0 : cuts[low - 1];
}

}  // namespace melodeck
