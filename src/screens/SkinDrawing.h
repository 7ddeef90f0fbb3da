#pragma once
// Drawing helpers every screen shares: an image element drawn with its transparent
// colour, a text cut to a width with "..." appended, and the fonts of the skin's text
// elements created once each.
//
// Threads: the thread that draws (one at a time per SkinFonts).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Font.h"
#include "screens/SkinStyle.h"

namespace melodeck {

class ScreenSkinHolder;

// Draws the state image of an element at `at` (its colour key applied); nothing when the
// element has no image in that state. Returns the image's size (0,0 without one).
Size DrawSkinImage(Canvas& canvas, const ScreenSkinHolder& skin, int element, int state, Point at);
// The same at the element's own position.
Size DrawSkinImageAtPosition(Canvas& canvas, const ScreenSkinHolder& skin, int element, int state);
Size SkinImageSize(const ScreenSkinHolder& skin, int element, int state = 0);

// `text` when it fits `width`; otherwise the characters that fit in width less the
// width of "..." and "..." appended.
std::u16string FitWithEllipsis(const Font& font, std::u16string_view text, int width);

class SkinFonts {
  public:
    // The font of a skin font description (created on first use; an invalid Font when
    // no font file exists).
    const Font& Get(const SkinFont& description);
    void Clear() { fonts_.clear(); }

  private:
    std::map<std::tuple<std::u16string, int, int, int>, std::unique_ptr<Font>> fonts_;
};

}  // namespace melodeck
