#pragma once
// Fonts by face, height, weight and quality, as the skins describe them. The face is
// matched by fontconfig ("Tahoma" resolves to a sans face such as DejaVu Sans; a face
// that does not exist takes fontconfig's best match), then opened with SDL_ttf.
// Characters the face lacks (Japanese in a Latin face) are drawn and measured with
// fallback faces that fontconfig names per character, opened only when first needed.
// Right-to-left scripts are laid out in visual order and shaped.
//
// Height follows the platform's font height: a positive value is the cell height (the
// line height in pixels), a negative one the character (em) height, 0 a default of 16.
// Weight: 0 default (400), else 100..900; 600 and more is bold, made bold by the
// renderer when the matched file is not. Quality: 3 (non-antialiased) renders hard
// edges, which suits text drawn next to a colour key; every other value smooths.
//
// Move-only. Threads: any; the shared FreeType state is guarded inside (the renderer
// lock, held only during each call).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Geometry.h"

typedef struct _TTF_Font TTF_Font;

namespace melodeck {

inline constexpr int FONT_QUALITY_DEFAULT = 0;
inline constexpr int FONT_QUALITY_NONANTIALIASED = 3;
inline constexpr int FONT_QUALITY_ANTIALIASED = 4;
inline constexpr int FONT_QUALITY_CLEARTYPE = 5;

// Font heights are held to +-kMaxFontHeight pixels, more than any screen shows.
inline constexpr int kMaxFontHeight = 1024;
// Weights from here on are bold.
inline constexpr int kBoldWeight = 600;

class FallbackFaces;

struct FontSpec {
    std::u16string face;  // empty: the default face "Tahoma"
    int height = 0;
    int weight = 0;
    int quality = FONT_QUALITY_DEFAULT;
};

// A piece of a line that one face draws in one direction (platform layers only).
struct FontRun {
    TTF_Font* face = nullptr;
    std::string utf8;
    bool rightToLeft = false;
    const char* script = nullptr;  // ISO 15924 code to shape with; nullptr: unspecified
};

class Font {
  public:
    Font();
    ~Font();
    Font(Font&& other) noexcept;
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Nonzero on success; *out stays unchanged on failure (no font file at all).
    static bool Create(const FontSpec& spec, Font* out);

    bool IsValid() const { return font_ != nullptr; }
    const FontSpec& Spec() const { return spec_; }
    // Line height in pixels and the baseline offset from the top of a line.
    int Height() const { return height_; }
    int Ascent() const { return ascent_; }
    bool IsNonAntialiased() const { return spec_.quality == FONT_QUALITY_NONANTIALIASED; }
    // The host file the face resolved to.
    const std::string& File() const { return file_; }

    // Extent of one line of text (width; height = Height()). An invalid font gives 0,0.
    Size Measure(std::u16string_view text) const;
    // How many UTF-16 units of `text` fit in `width` pixels (never splits a surrogate
    // pair).
    std::size_t FitCount(std::u16string_view text, int width) const;

    // Platform layers only.
    TTF_Font* Handle() const { return font_; }
    // The line as runs from left to right. Prepare sets a run up on its face
    // (direction, script) before it is drawn and returns its width. Both with the
    // renderer lock held.
    std::vector<FontRun> Runs(std::u16string_view line) const;
    static int Prepare(const FontRun& run);

  private:
    TTF_Font* FaceFor(char32_t c, TTF_Font* previous) const;

    TTF_Font* font_ = nullptr;
    // Guarded by the renderer lock; never null while font_ is set.
    std::unique_ptr<FallbackFaces> fallbacks_;
    FontSpec spec_;
    std::string file_;
    int height_ = 0;
    int ascent_ = 0;
};

// The lock around every SDL_ttf / FreeType call (platform layers only).
std::unique_lock<std::mutex> LockFontRenderer();

}  // namespace melodeck
