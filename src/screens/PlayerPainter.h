#pragma once
// Draws the player screen from its layout and what it shows: the background, the
// buttons in the images of their states, the volume, the information lines (display
// mode 1) or the equaliser at rest (display mode 0), the time, the slider and the
// title's marquee; in display mode 1 the song's cover too (CoverPainter). The
// equaliser also draws itself alone, moving, for the worker that animates it.
//
// Threads: the UI thread paints; DrawEqualizer runs on the equaliser worker as well,
// from the worker's own copy of the look.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas/Canvas.h"
#include "screens/PlayerLayout.h"

namespace melodeck {

class ScreenSkinHolder;
class TitleMarquee;

class PlayerPainter {
  public:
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

  private:
    void DrawButtons(Canvas& canvas, const Shown& shown) const;
    void DrawInfo(Canvas& canvas, const Shown& shown) const;
    void DrawSlider(Canvas& canvas, const Shown& shown) const;

    const ScreenSkinHolder* skin_;
    const PlayerLayout& layout_;
};

}  // namespace melodeck
