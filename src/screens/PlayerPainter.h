#pragma once
// Draws the player screen from its layout and what it shows: the background, the
// buttons in the images of their states, the volume, the information lines (display
// mode 1) or the equaliser at rest (display mode 0), the time, the slider and the
// title's marquee; in display mode 1 the song's cover too (CoverPainter). Only the parts
// that meet the canvas's clip are drawn (each part draws inside its own place), so that a
// paint of one small part costs little. The equaliser also draws itself alone, moving
// band by band, for the worker that animates it.
//
// Threads: the UI thread paints; DrawEqualizer runs on the equaliser worker as well,
// from the worker's own copy of the look.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "screens/PlayerLayout.h"

namespace melodeck {

class ScreenSkinHolder;
class TitleMarquee;

class PlayerPainter {
  public:
    static constexpr int kEqualizerBands = 12;
    // The top row of each band's bar, from the area's top; a negative top: not known
    // (the band's whole column is drawn again).
    using EqualizerTops = std::array<int, kEqualizerBands>;

    enum ButtonState : int {
        STATE_NORMAL = 0,
        STATE_ON = 1,
        STATE_PRESSED = 2,
        STATE_DISABLED = 3
    };
    struct ButtonLook {
        bool visible = true;
        int state = STATE_NORMAL;
    };
    // What the screen shows besides the layout's places, for one paint.
    struct Shown {
        const std::array<ButtonLook, PlayerLayout::kButtonCount>& buttons;
        std::u16string_view volume;
        const std::array<std::u16string, PlayerLayout::kLineCount>& lines;  // title: below
        const TitleMarquee& title;
        std::u16string time;
        int sliderValue = 0;
        int duration = 0;
        bool sliderPressed = false;  // the thumb's down image
        int displayMode = 1;
        const Bitmap* cover = nullptr;  // the song's cover (display mode 1); null: none
    };

    // `skin` (null: the screen is black) and `layout` must outlive the painter.
    PlayerPainter(const ScreenSkinHolder* skin, const PlayerLayout& layout)
        : skin_(skin), layout_(layout) {}

    // Fills the whole canvas.
    void Draw(Canvas& canvas, const Shown& shown) const;
    // The skin's equaliser image shown band by band up to a level that moves with
    // `phase` (0: all of it), over its part of the background.
    static void DrawEqualizer(Canvas& canvas, const PlayerLayout::EqualizerLook& look,
                              uint32_t phase);
    static EqualizerTops EqualizerLevels(const PlayerLayout::EqualizerLook& look, uint32_t phase);
    // Draws the equaliser at `phase` only where it differs from what `*shown` says the
    // canvas shows (the strip of each band between its old and its new top), updates
    // *shown and returns the strips drawn.
    static std::vector<Rect> DrawEqualizerChanges(Canvas& canvas,
                                                  const PlayerLayout::EqualizerLook& look,
                                                  uint32_t phase, EqualizerTops* shown);
    // What the equaliser shows at rest (every bar full).
    static EqualizerTops EqualizerAtRest() { return {}; }
    static EqualizerTops EqualizerUnknown();

  private:
    void DrawButtons(Canvas& canvas, const Shown& shown) const;
    void DrawInfo(Canvas& canvas, const Shown& shown) const;
    void DrawSlider(Canvas& canvas, const Shown& shown) const;

    const ScreenSkinHolder* skin_;
    const PlayerLayout& layout_;
};

}  // namespace melodeck
