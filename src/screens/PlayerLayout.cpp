/*
 * Copies the places, text styles and images of the player screen out of the skin, then answers
 * geometry questions from those copies. Read has to run again when the skin changes, since the
 * other methods never look at the skin. SliderValueAt and ThumbRect are opposite mappings between
 * a pixel column and a playback value, and both rest on slider_.
 */
#include "screens/PlayerLayout.h"

#include <algorithm>
#include <cstdint>

#include "screens/ScreenSkinHolder.h"

namespace melodeck {
namespace {

// The index here is the button number that ButtonElement and ButtonRect take, so reordering the
// entries changes which button each number means.
constexpr std::array<int, PlayerLayout::kButtonCount> kButtonElements{
    SKIN_IMG_PAUSE,       SKIN_IMG_PLAY,         SKIN_IMG_PREVIOUS, SKIN_IMG_NEXT,   SKIN_IMG_MUTE,
    SKIN_IMG_VOLUME_PLUS, SKIN_IMG_VOLUME_MINUS, SKIN_IMG_LOOP,     SKIN_IMG_SHUFFLE};

constexpr std::array<int, PlayerLayout::kLineCount> kLineElements{
    SKIN_TEXT_INFO_TITLE, SKIN_TEXT_INFO_ARTIST, SKIN_TEXT_INFO_ALBUM, SKIN_TEXT_INFO_GENRE};

// An image element's rectangle at its own position (empty without an image).
Rect ImageRect(const ScreenSkinHolder& skin, int element) {
    Point at;
    skin.GetImagePosition(element, &at);
    const Size size = SkinImageSize(skin, element);
    return Rect::FromSize(at.x, at.y, size.width, size.height);
}

}  // namespace

// Each value is reset before the skin is asked, so a null skin, or one that lacks an element,
// leaves defaults and nothing of the previous skin.
void PlayerLayout::Read(const ScreenSkinHolder* skin) {
    fonts_.Clear();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = Rect{};
        if (!skin) continue;
        const Rect r = ImageRect(*skin, kButtonElements[i]);
        // A button without an image keeps the fully empty rectangle instead of a zero-width one at
        // the skin's position.
        if (r.Width() > 0) buttons_[i] = r;
    }
    auto style = [skin](int element) {
        SkinTextStyle s;
        if (skin) skin->GetTextStyle(element, &s);
        return s;
    };
    volume_ = style(SKIN_TEXT_VOLUME);
    time_ = style(SKIN_TEXT_DURATION);
    for (std::size_t i = 0; i < lines_.size(); ++i) lines_[i] = style(kLineElements[i]);
    slider_ = Rect{};
    cover_ = Rect{};
    thumb_ = Size{};
    sliderImage_ = Rect{};
    equalizer_ = EqualizerLook{};
    if (!skin) return;
    skin->GetRect(SKIN_RECT_SLIDER, &slider_);
    skin->GetRect(SKIN_RECT_COVER, &cover_);
    thumb_ = SkinImageSize(*skin, SKIN_IMG_SLIDER);
    sliderImage_ = ImageRect(*skin, SKIN_IMG_SLIDER_BG);
    skin->GetRect(SKIN_RECT_EQUALIZER, &equalizer_.area);
    equalizer_.image = skin->GetImage(SKIN_IMG_EQUALIZER, SKIN_STATE_UP);
    equalizer_.background = skin->GetImage(SKIN_IMG_PLAYER_BACKGROUND, SKIN_STATE_UP);
    skin->GetImagePosition(SKIN_IMG_PLAYER_BACKGROUND, &equalizer_.backgroundAt);
}

// `button` must be from 0 to kButtonCount - 1; unlike in ButtonRect, the range is not checked
// here.
int PlayerLayout::ButtonElement(int button) {
    return kButtonElements[static_cast<std::size_t>(button)];
}

Rect PlayerLayout::ButtonRect(int button) const {
    return button >= 0 && button < kButtonCount ? buttons_[static_cast<std::size_t>(button)]
                                                : Rect{};
}

const SkinTextStyle& PlayerLayout::Line(int line) const {
    return lines_[static_cast<std::size_t>(line)];
}

// Columns beyond either end count as that end. With the slider at left 20, 200 wide, and a
// duration of 300, x = 70 gives offset 50 and value 50 * 300 / 200 = 75. The product is formed in
// 64 bits because a long duration times the offset could overflow an int.
int PlayerLayout::SliderValueAt(int x, int duration) const {
    if (slider_.Width() <= 0) return 0;
    const int offset = std::clamp(x - slider_.left, 0, slider_.Width());
    return static_cast<int>(static_cast<int64_t>(offset) * duration / slider_.Width());
}

Rect PlayerLayout::ThumbRect(int value, int duration) const {
    // At least 1, so an unknown duration of 0 does not divide by zero; with value 0 the thumb then
    // sits at the left end.
    const int range = std::max(1, duration);
    const int x = slider_.left + static_cast<int>(static_cast<int64_t>(slider_.Width()) *
                                                  std::clamp(value, 0, range) / range);
    // The thumb is centred on x: value 75 of 300 on a slider at 20, 200 wide, gives x = 70, and a
    // thumb 10 wide starts at 65.
    return Rect::FromSize(x - thumb_.width / 2,
                          slider_.top + (slider_.Height() - thumb_.height) / 2, thumb_.width,
                          thumb_.height);
}

// At either end half of the thumb hangs over the slider, and it may be taller, so both end
// positions are joined in; every position between them lies within the result.
Rect PlayerLayout::SliderArea(int duration) const {
    return slider_.Union(ThumbRect(0, duration))
        .Union(ThumbRect(duration, duration))
        .Union(sliderImage_);
}

}  // namespace melodeck
