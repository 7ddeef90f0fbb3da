/*
 * Builds a toolkit theme by sampling two skin images, looking up the list's style and three
 * colours, and mixing the remaining shades from those. The toolkit's defaults are the starting
 * point and remain wherever the skin supplies nothing.
 */
#include "screens/SkinToolkitTheme.h"

#include "platform/canvas/Bitmap.h"
#include "screens/ScreenSkinHolder.h"

namespace melodeck {
namespace {

// The colour in the middle of an element's up image, or `fallback` without one.
Colour MiddleOf(const ScreenSkinHolder& skin, int element, Colour fallback) {
    const Bitmap* image = skin.GetImage(element, SKIN_STATE_UP);
    if (!image || image->Width() <= 0) return fallback;
    return image->GetPixel(image->Width() / 2, image->Height() / 2);
}

// `share` (0..256) of `b` over `a`.
Colour Mix(Colour a, Colour b, int share) {
    auto channel = [share](int x, int y) {
        // The difference is signed, so the mix works in both directions: x = 200, y = 0, share =
        // 96 gives 200 - 75 = 125. Share 0 gives x and 256 gives y.
        return static_cast<uint8_t>(x + (y - x) * share / 256);
    };
    return Rgb(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)),
               channel(BlueOf(a), BlueOf(b)));
}

}  // namespace

ToolkitTheme ToolkitThemeFromSkin(const ScreenSkinHolder& skin) {
    ToolkitTheme theme;
    // Most shades derive from the title bar colour, so without that image the whole default theme
    // is returned instead of a mixture.
    if (!skin.Current() || !skin.GetImage(SKIN_IMG_BROWSER_TITLE_BAR, SKIN_STATE_UP)) return theme;
    SkinTextStyle list;
    skin.GetTextStyle(SKIN_TEXT_LIST, &list);
    // Seeded with the defaults, so a lookup that writes nothing leaves a usable colour.
    Colour disabled = theme.grayText, selected = theme.accentText, marked = theme.warning;
    skin.GetColor(SKIN_COLOR_DISABLE_FONT, &disabled);
    skin.GetColor(SKIN_COLOR_SELECT_FONT, &selected);
    skin.GetColor(SKIN_COLOR_MULTI_SELECT, &marked);

    theme.surface = MiddleOf(skin, SKIN_IMG_BROWSER_TITLE_BAR, theme.surface);
    theme.text = list.font.colour;
    theme.grayText = disabled;
    theme.accent = MiddleOf(skin, SKIN_IMG_BROWSER_SELECT_BAR, theme.accent);
    theme.accentText = selected;
    // The mixes read `theme.surface` and `theme.text` back, so both must be set by now. With
    // channels 40 and 240, the frame gets 40 + 200 * 64 / 256 = 90 and the control 65.
    theme.frame = Mix(theme.surface, theme.text, 64);
    theme.control = Mix(theme.surface, theme.text, 32);
    theme.controlText = theme.text;
    theme.warning = marked;
    theme.bar = Mix(theme.surface, 0, 96);
    theme.barText = theme.text;
    theme.barGrayText = disabled;
    theme.scrollTrack = Mix(theme.surface, theme.text, 24);
    theme.scrollThumb = theme.accent;
    // Darker than the soft-key bar, so that the screen's edge shows against it.
    theme.desktop = Mix(theme.bar, 0, 128);
    theme.face = list.font.face;
    return theme;
}

}  // namespace melodeck
