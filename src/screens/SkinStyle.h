#pragma once
// Plain values a skin hands to the screens: the look of one image element, a font
// description and the style of one text element.
//
// Threads: plain values; any thread.
#include <array>
#include <cstdint>
#include <string>

#include "platform/canvas/Font.h"
#include "platform/canvas/Geometry.h"

namespace melodeck {

class Bitmap;

// Which font values the skin file set (at any level: the global text, the view's text,
// the element or a language element); the others are the built-in defaults.
inline constexpr uint32_t SKIN_FONT_NAME = 0x1;
inline constexpr uint32_t SKIN_FONT_SIZE = 0x2;
inline constexpr uint32_t SKIN_FONT_WEIGHT = 0x4;
inline constexpr uint32_t SKIN_FONT_QUALITY = 0x8;
inline constexpr uint32_t SKIN_FONT_COLOR = 0x10;

struct SkinFont {
    std::u16string face = u"Tahoma";
    int32_t size = 14;  // character height in pixels
    int32_t weight = 0;
    int32_t quality = 0;
    Colour colour = 0;
    uint32_t mask = 0;

    // The canvas font for this description: the size is the character (em) height,
    // which the canvas takes as a negative height.
    FontSpec ToFontSpec() const { return FontSpec{face, -size, weight, quality}; }
    friend bool operator==(const SkinFont&, const SkinFont&) = default;
};

struct SkinTextStyle {
    Rect rect;
    uint32_t format = 0;  // DT_* flags of the canvas
    SkinFont font;
};

// One image element: an image per state (owned by the skin's image cache, null when
// none), its position and its transparent colour.
struct SkinImageElement {
    std::array<const Bitmap*, 3> images{};
    Point position;
    Colour transparent = kNoColour;
    bool hasTransparency = false;
};

}  // namespace melodeck
