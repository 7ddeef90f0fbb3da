/*
 * Draws skin images, shortens text and keeps fonts for the screens. The image helpers ask the
 * holder for bitmap, position and colour key on each call and store nothing themselves.
 */
#include "screens/SkinDrawing.h"

#include <algorithm>

#include "platform/canvas/Bitmap.h"
#include "screens/ScreenSkinHolder.h"

namespace melodeck {

Size DrawSkinImage(Canvas& canvas, const ScreenSkinHolder& skin, int element, int state, Point at) {
    const Bitmap* image = skin.GetImage(element, state);
    if (!image) return {};
    bool keyed = false;
    Colour key = kNoColour;
    skin.GetImageTransparency(element, &keyed, &key);
    if (keyed) {
        canvas.DrawTransparent(*image, at, key);
    } else {
        canvas.DrawBitmap(*image, at);
    }
    return image->GetSize();
}

Size DrawSkinImageAtPosition(Canvas& canvas, const ScreenSkinHolder& skin, int element, int state) {
    Point at;
    skin.GetImagePosition(element, &at);
    return DrawSkinImage(canvas, skin, element, state, at);
}

Size SkinImageSize(const ScreenSkinHolder& skin, int element, int state) {
    const Bitmap* image = skin.GetImage(element, state);
    return image ? image->GetSize() : Size{};
}

std::u16string FitWithEllipsis(const Font& font, std::u16string_view text, int width) {
    if (font.Measure(text).width <= width) return std::u16string(text);
    // With width 100 and dots 12 wide, 88 remain for the characters. When the dots alone are wider
    // than the width, the room is held at 0 and the result may exceed the width.
    const int room = std::max(0, width - font.Measure(u"...").width);
    return std::u16string(text.substr(0, font.FitCount(text, room))) + u"...";
}

const Font& SkinFonts::Get(const SkinFont& d) {
    // Colour and mask are not part of the key, so descriptions differing only in those share a
    // font.
    auto& slot = fonts_[std::make_tuple(d.face, d.size, d.weight, d.quality)];
    if (!slot) {
        slot = std::make_unique<Font>();
        // A font that could not be created stays in its slot too and is not tried again until
        // Clear.
        Font::Create(d.ToFontSpec(), slot.get());
    }
    return *slot;
}

}  // namespace melodeck
