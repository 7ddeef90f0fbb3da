/*
 * Opens faces through SDL_ttf and measures text with them, splitting a line into runs that each
 * use one face and one direction. Create matches a file, opens it and scales it to the requested
 * height. Measure then has Runs pick faces through FaceFor, and adds up the widths that Prepare
 * returns. FitCount searches over repeated Measure calls. One process-wide mutex guards the
 * renderer; it is not recursive, so code already holding it must not call Measure, FitCount or
 * Create, nor destroy or assign over a valid font.
 */
#include "platform/canvas/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/canvas/FallbackFaces.h"
#include "platform/canvas/FontMatcher.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/text/TextRuns.h"

namespace melodeck {
namespace {

constexpr int kDefaultHeight = 16;

std::mutex& RendererMutex() {
    static std::mutex mutex;
    return mutex;
}

// Called with the renderer lock held.
bool EnsureTtf() {
    // The static keeps the outcome of the first attempt, so a failed start is not retried.
    static bool ready = TTF_Init() == 0;
    return ready;
}

// Control characters have no glyph anywhere worth finding.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::unique_lock<std::mutex> LockFontRenderer() {
    return std::unique_lock(RendererMutex());
}

Font::Font() = default;

// An invalid or moved-from font skips the lock entirely. Otherwise the fallback faces go inside
// the locked block, since the member's own destructor would run after the lock is released.
Font::~Font() {
    if (font_ != nullptr) {
        auto lock = LockFontRenderer();
        fallbacks_.reset();
        TTF_CloseFont(font_);
    }
}

// Only pointers change hands, so no lock is taken. Nulling the source's font_ keeps its destructor
// from closing the same face twice.
Font::Font(Font&& other) noexcept
    : font_(std::exchange(other.font_, nullptr)),
      fallbacks_(std::move(other.fallbacks_)),
      spec_(std::move(other.spec_)),
      file_(std::move(other.file_)),
      height_(other.height_),
      ascent_(other.ascent_) {}

Font& Font::operator=(Font&& other) noexcept {
    if (this != &other) {
        if (font_ != nullptr) {
            auto lock = LockFontRenderer();
            fallbacks_.reset();
            TTF_CloseFont(font_);
        }
        font_ = std::exchange(other.font_, nullptr);
        fallbacks_ = std::move(other.fallbacks_);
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
    // Matching uses fontconfig under its own lock, so it runs before the renderer lock is taken.
    FontFile file = MatchFontFile(face, weight);
    if (file.path.empty()) return false;

    auto lock = LockFontRenderer();
    if (!EnsureTtf()) {
        diag::Report("Font::Create: SDL_ttf cannot start: %s", TTF_GetError());
        return false;
    }
    bool cellHeight = spec.height >= 0;
    // Clamping comes before abs because the absolute value of INT_MIN does not fit an int.
    int wanted = spec.height == 0
                     ? kDefaultHeight
                     : std::abs(std::clamp(spec.height, -kMaxFontHeight, kMaxFontHeight));
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), wanted, file.index);
    if (font == nullptr) {
        diag::Report("Font::Create: %s: %s", file.path.c_str(), TTF_GetError());
        return false;
    }
    int em = wanted;
    if (cellHeight) {
        // The size is an em height; scale it so that the line height is what was asked.
        int lineHeight = TTF_FontHeight(font);
        if (lineHeight > 0 && lineHeight != wanted) {
            // Assumes line height grows in proportion to em size: for 16 wanted and a line height
            // of 19 at em 16, 16 * 16 / 19 = 13.5 rounds to em 13.
            em = std::max(1, static_cast<int>(
                                 std::lround(static_cast<double>(wanted) * wanted / lineHeight)));
            TTF_SetFontSize(font, em);
        }
    }
    if (weight >= kBoldWeight && !file.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (spec.quality == FONT_QUALITY_NONANTIALIASED) TTF_SetFontHinting(font, TTF_HINTING_MONO);

    Font result;
    result.font_ = font;
    // Fallbacks take the corrected em rather than the requested height, so their characters match
    // the main face in size.
    result.fallbacks_ = std::make_unique<FallbackFaces>(
        face, weight, em, spec.quality == FONT_QUALITY_NONANTIALIASED);
    result.spec_ = spec;
    result.file_ = file.path;
    // Read back after scaling and styling: rounding the em can leave the real line height slightly
    // off the requested one.
    result.height_ = TTF_FontHeight(font);
    result.ascent_ = TTF_FontAscent(font);
    // Released before the assignment below, which takes the same lock when *out already holds a
    // font.
    lock.unlock();
    *out = std::move(result);
    return true;
}

Size Font::Measure(std::u16string_view text) const {
    if (font_ == nullptr) return {};
    if (text.empty()) return {0, height_};
    auto lock = LockFontRenderer();
    int width = 0;
    for (const FontRun& run : Runs(text)) width += Prepare(run);
    return {width, height_};
}

TTF_Font* Font::FaceFor(char32_t c, TTF_Font* previous) const {
    // Marks and joiners stay with the character they belong to, so that shaping sees them
    // together.
    if (previous != nullptr && text::IsDefaultIgnorable(c)) return previous;
    // A mark the previous face lacks falls through and may start a run in another face.
    if (previous != nullptr && text::IsCombiningMark(c) && TTF_GlyphIsProvided32(previous, c)) {
        return previous;
    }
    if (IsControl(c) || text::IsDefaultIgnorable(c) || TTF_GlyphIsProvided32(font_, c)) {
        return font_;
    }
    TTF_Font* fallback = fallbacks_->FaceFor(c);
    return fallback != nullptr ? fallback : font_;  // nowhere: the face's own missing glyph
}

std::vector<FontRun> Font::Runs(std::u16string_view line) const {
    std::vector<FontRun> runs;
    if (font_ == nullptr) return runs;
    for (const text::DirectionRun& direction : text::VisualRuns(line)) {
        std::u16string_view part = line.substr(direction.start, direction.length);
        // Marks where this direction's pieces begin, so the reversal below leaves earlier runs
        // alone.
        const std::size_t first = runs.size();
        TTF_Font* current = nullptr;
        std::size_t start = 0;
        const char* script = nullptr;
        auto finish = [&](std::size_t end) {
            if (current == nullptr) return;
            // Text in the font's own face left to right is shaped as it always was.
            bool plain = current == font_ && !direction.rightToLeft;
            runs.push_back({current, text::ToUtf8(part.substr(start, end - start)),
                            direction.rightToLeft, plain ? nullptr : script});
        };
        for (std::size_t pos = 0; pos < part.size();) {
            std::size_t at = pos;
            char32_t c = text::NextCodePoint(part, &pos);
            TTF_Font* face = FaceFor(c, current);
            if (face != current) {
                finish(at);
                current = face;
                start = at;
                script = nullptr;
            }
            // The first character that yields a script code decides for the whole piece; those
            // before it that yield none leave the choice open.
            if (script == nullptr) script = text::ScriptCode(c);
        }
        finish(part.size());
        // A right-to-left run's pieces are shown last first.
        if (direction.rightToLeft) std::reverse(runs.begin() + first, runs.end());
    }
    return runs;
}

// Direction and script stay set on the face, which several runs may share, so prepare each run
// right before using it.
int Font::Prepare(const FontRun& run) {
    TTF_SetFontDirection(run.face, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // "Zzzz" is the unknown script, what a face shapes with until told otherwise.
    TTF_SetFontScriptName(run.face, run.script != nullptr ? run.script : "Zzzz");
    int width = 0;
    int height = 0;
    return TTF_SizeUTF8(run.face, run.utf8.c_str(), &width, &height) == 0 ? width : 0;
}

std::size_t Font::FitCount(std::u16string_view text, int width) const {
    if (font_ == nullptr || width <= 0) return 0;
    if (Measure(text).width <= width) return text.size();
    // Cut points that never split a surrogate pair; widths grow with the length, so a
    // binary search finds the longest prefix that fits.
    std::vector<std::size_t> cuts;
    // Holds only lengths shorter than the whole text, which was tested above.
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] < 0xDC00 || text[i] > 0xDFFF) cuts.push_back(i);
    }
    std::size_t low = 0;  // number of cut points known to fit
    std::size_t high = cuts.size();
    while (low < high) {
        // Rounding up keeps mid at 1 or more and lets low = mid always progress. With four
        // characters 10 wide and a width of 25, cuts are 1, 2, 3: mid 2 fits (20), mid 3 does not
        // (30), and the answer is 2.
        std::size_t mid = (low + high + 1) / 2;
        if (Measure(text.substr(0, cuts[mid - 1])).width <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low == 0 ? 0 : cuts[low - 1];
}

}  // namespace melodeck
