/*
 * Paints the player screen back to front: black, then the skin's background, then the parts whose
 * places meet the clip. Draw sets the order and hands the buttons, information lines and slider to
 * private methods, which rely on its check that there is a skin. The equaliser code is static and
 * works only from the look it is given, so another thread can use it without a painter. There
 * EqualizerLevels turns a phase into bar tops, DrawEqualizer paints a whole picture for a phase,
 * and DrawEqualizerChanges repeats that picture under a clip for each strip that moved.
 */
#include "screens/PlayerPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/Bitmap.h"
#include "screens/CoverPainter.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/SkinDrawing.h"
#include "screens/TitleMarquee.h"

namespace melodeck {
namespace {

// Whether a part drawn inside `place` (with a text's `format`) meets the canvas's clip.
bool Meets(const Canvas& canvas, const Rect& place, uint32_t format = 0) {
    // Text with DT_NOCLIP may run past its rectangle, so the rectangle can't rule it out and it is
    // drawn whatever the clip.
    return (format & DT_NOCLIP) != 0 || place.Intersects(canvas.GetClip());
}

// The bands' columns and the bars' height within the equaliser's area.
struct Bands {
    // Both stay 0 without an image or an area, which DrawEqualizerChanges takes as nothing to
    // draw.
    int width = 0;
    int height = 0;
    // Multiplying before dividing spreads the remainder and makes Right(n) equal Left(n + 1), so
    // no column is missed or drawn twice. With a width of 100, band 0 covers 0 to 8, band 1 covers
    // 8 to 16 and band 11 covers 91 to 100.
    int Left(int band) const { return width * band / PlayerPainter::kEqualizerBands; }
    int Right(int band) const { return width * (band + 1) / PlayerPainter::kEqualizerBands; }
};

Bands BandsOf(const PlayerLayout::EqualizerLook& look) {
    if (!look.image || look.area.IsEmpty()) return {};
    // The smaller of the two sizes keeps the bars inside both the area and the image they are
    // copied from.
    return {std::min(look.area.Width(), look.image->Width()),
            std::min(look.area.Height(), look.image->Height())};
}

// The skin state image of a button look: on and pressed show the "down" image.
int ImageStateFor(int state) {
    switch (state) {
        case PlayerPainter::STATE_ON:
        case PlayerPainter::STATE_PRESSED:
            return SKIN_STATE_DOWN;
        case PlayerPainter::STATE_DISABLED:
            return SKIN_STATE_DISABLE;
        default:
            return SKIN_STATE_UP;
    }
}

}  // namespace

void PlayerPainter::Draw(Canvas& canvas, const Shown& shown) const {
    const Size size = canvas.GetSize();
    // Without a skin this fill is the whole picture.
    canvas.Fill(Rect{0, 0, size.width, size.height}, 0);
    if (!skin_) return;
    DrawSkinImageAtPosition(canvas, *skin_, SKIN_IMG_PLAYER_BACKGROUND, SKIN_STATE_UP);
    DrawButtons(canvas, shown);
    const SkinTextStyle& volume = layout_.Volume();
    if (Meets(canvas, volume.rect, volume.format)) {
        canvas.DrawText(layout_.FontOf(volume), shown.volume, volume.rect,
                        volume.format | DT_SINGLELINE, volume.font.colour);
    }
    if (shown.displayMode == 1) {
        DrawInfo(canvas, shown);
        CoverPainter::Draw(canvas, layout_.Cover(), shown.cover);
    } else {
        // Phase 0 gives full bars; their movement is drawn by DrawEqualizerChanges, not by a
        // paint.
        DrawEqualizer(canvas, layout_.Equalizer(), 0);
    }
    const SkinTextStyle& time = layout_.Time();
    if (Meets(canvas, time.rect, time.format)) {
        canvas.DrawText(layout_.FontOf(time), shown.time, time.rect, time.format | DT_SINGLELINE,
                        time.font.colour);
    }
    if (Meets(canvas, layout_.SliderArea(shown.duration))) DrawSlider(canvas, shown);
    const SkinTextStyle& title = layout_.Line(PlayerLayout::LINE_TITLE);
    if (Meets(canvas, title.rect)) {
        shown.title.Draw(canvas, layout_.FontOf(title), title.rect, title.format,
                         title.font.colour);
    }
}

void PlayerPainter::DrawButtons(Canvas& canvas, const Shown& shown) const {
    for (int i = 0; i < PlayerLayout::kButtonCount; ++i) {
        const ButtonLook& b = shown.buttons[static_cast<std::size_t>(i)];
        const Rect rect = layout_.ButtonRect(i);
        if (!b.visible || !Meets(canvas, rect)) continue;
        const int element = PlayerLayout::ButtonElement(i);
        int state = ImageStateFor(b.state);
        // A skin may lack the image for a state; the button then shows its "up" image rather than
        // vanishing.
        if (!skin_->GetImage(element, state)) state = SKIN_STATE_UP;
        DrawSkinImage(canvas, *skin_, element, state, {rect.left, rect.top});
    }
}

void PlayerPainter::DrawInfo(Canvas& canvas, const Shown& shown) const {
    static constexpr int kIcons[] = {SKIN_IMG_SONG_INFO_ARTIST, SKIN_IMG_SONG_INFO_ALBUM,
                                     SKIN_IMG_SONG_INFO_GENRE};
    for (int icon : kIcons) DrawSkinImageAtPosition(canvas, *skin_, icon, SKIN_STATE_UP);
    // Starts after the title, which Draw leaves to the marquee.
    for (int i = PlayerLayout::LINE_ARTIST; i < PlayerLayout::kLineCount; ++i) {
        const std::u16string& text = shown.lines[static_cast<std::size_t>(i)];
        const SkinTextStyle& style = layout_.Line(i);
        if (!Meets(canvas, style.rect, style.format)) continue;
        const Font& font = layout_.FontOf(style);
        // In a rectangle 100 wide, a text 100 wide is drawn whole and one 101 wide is shortened to
        // fit 88.
        const std::u16string fitted = font.Measure(text).width <= style.rect.Width()
                                          ? text
                                          : FitWithEllipsis(font, text, style.rect.Width() - 12);
        canvas.DrawText(font, fitted, style.rect, style.format | DT_SINGLELINE, style.font.colour);
    }
}

void PlayerPainter::DrawSlider(Canvas& canvas, const Shown& shown) const {
    DrawSkinImageAtPosition(canvas, *skin_, SKIN_IMG_SLIDER_BG, SKIN_STATE_UP);
    const Rect thumb = layout_.ThumbRect(shown.sliderValue, shown.duration);
    const int state = shown.sliderPressed && skin_->GetImage(SKIN_IMG_SLIDER, SKIN_STATE_DOWN)
                          ? SKIN_STATE_DOWN
                          : SKIN_STATE_UP;
    DrawSkinImage(canvas, *skin_, SKIN_IMG_SLIDER, state, {thumb.left, thumb.top});
}

void PlayerPainter::DrawEqualizer(Canvas& canvas, const PlayerLayout::EqualizerLook& look,
                                  uint32_t phase) {
    const Bitmap* image = look.image;
    const Rect area = look.area;
    if (!image || !Meets(canvas, area)) return;
    const Rect oldClip = canvas.GetClip();
    // Narrows the caller's clip rather than replacing it, because DrawEqualizerChanges depends on
    // its strip still holding here.
    canvas.SetClip(oldClip.Intersect(area));
    if (const Bitmap* background = look.background) {
        const Point at = look.backgroundAt;
        // Moves the area into the background image's own coordinates: an area at (20, 100) over a
        // background at (0, 80) copies from (20, 20).
        canvas.Blit(*background, area.Offset(-at.x, -at.y).Intersect(background->Bounds()),
                    {area.left, area.top});
    }
    const Bands bands = BandsOf(look);
    const EqualizerTops tops = EqualizerLevels(look, phase);
    for (int band = 0; band < kEqualizerBands; ++band) {
        const int left = bands.Left(band);
        const int top = tops[static_cast<std::size_t>(band)];
        // Source and target start at the same row, so a bar uncovers its part of the image instead
        // of sliding it: a lower level hides the upper rows.
        canvas.Blit(*image, Rect{left, top, bands.Right(band), bands.height},
                    {area.left + left, area.top + top});
    }
    canvas.SetClip(oldClip);
}

PlayerPainter::EqualizerTops PlayerPainter::EqualizerLevels(const PlayerLayout::EqualizerLook& look,
                                                            uint32_t phase) {
    const int height = BandsOf(look).height;
    const double t = phase / 1000.0;
    EqualizerTops tops{};
    for (int band = 0; band < kEqualizerBands; ++band) {
        // The level swings between 0.25 and 1, each band with its own speed and starting point, so
        // they don't move together. With a height of 40, level 0.25 gives top 30 and level 1 gives
        // top 0, the same top as at rest.
        const double level =
            phase == 0 ? 1.0
                       : 0.25 + 0.75 * std::fabs(std::sin(t * (1.3 + 0.37 * band) + band * 0.9));
        tops[static_cast<std::size_t>(band)] = height - static_cast<int>(height * level);
    }
    return tops;
}

PlayerPainter::EqualizerTops PlayerPainter::EqualizerUnknown() {
    EqualizerTops tops;
    tops.fill(-1);
    return tops;
}

std::vector<Rect> PlayerPainter::DrawEqualizerChanges(Canvas& canvas,
                                                      const PlayerLayout::EqualizerLook& look,
                                                      uint32_t phase, EqualizerTops* shown) {
    const Bands bands = BandsOf(look);
    // Leaves *shown as it was, since nothing was drawn.
    if (bands.height <= 0) return {};
    const EqualizerTops tops = EqualizerLevels(look, phase);
    std::vector<Rect> strips;
    for (int band = 0; band < kEqualizerBands; ++band) {
        const auto i = static_cast<std::size_t>(band);
        const int before = (*shown)[i];
        const int now = tops[i];
        if (before == now) continue;
        // Rows above both tops show the background and rows below both the bar, in
        // either picture: only the rows between them change.
        const int from = before < 0 ? 0 : std::min(before, now);
        const int to = before < 0 ? bands.height : std::max(before, now);
        strips.push_back(Rect{bands.Left(band), from, bands.Right(band), to}.Offset(look.area.left,
                                                                                    look.area.top));
    }
    const Rect oldClip = canvas.GetClip();
    for (const Rect& strip : strips) {
        // DrawEqualizer paints background and bars again, but only this strip of them gets through
        // the clip.
        canvas.SetClip(oldClip.Intersect(strip));
        DrawEqualizer(canvas, look, phase);
    }
    // DrawEqualizer puts back the strip's clip, so the caller's own must be restored here.
    canvas.SetClip(oldClip);
    *shown = tops;
    return strips;
}

}  // namespace melodeck
