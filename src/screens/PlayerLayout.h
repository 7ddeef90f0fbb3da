#pragma once
// Where the player screen's parts stand in the current skin's "music_player" view: the
// image element and rectangle of each button, the text styles of the volume, the time
// and the information lines (and their fonts), the slider's track and thumb, and the
// equaliser's area and images; and the slider's arithmetic between pixels and seconds.
// It holds what the skin said at the last Read: the screen reads it again whenever the
// skin changes.
//
// Threads: the UI thread (the equaliser worker gets a copy of EqualizerLook).
#include <array>

#include "platform/canvas/Geometry.h"
#include "screens/SkinDrawing.h"
#include "screens/SkinStyle.h"

namespace melodeck {

class Bitmap;
class Font;
class ScreenSkinHolder;

class PlayerLayout {
  public:
    enum Button : int {
        BUTTON_PAUSE = 0,
        BUTTON_PLAY,
        BUTTON_PREVIOUS,
        BUTTON_NEXT,
        BUTTON_MUTE,
        BUTTON_VOLUME_UP,
        BUTTON_VOLUME_DOWN,
        BUTTON_REPEAT,
        BUTTON_SHUFFLE,
        kButtonCount
    };
    enum InfoLine : int { LINE_TITLE = 0, LINE_ARTIST, LINE_ALBUM, LINE_GENRE, kLineCount };

    // All the equaliser needs to draw itself.
    struct EqualizerLook {
        Rect area;
        const Bitmap* image = nullptr;
        const Bitmap* background = nullptr;
        Point backgroundAt;
    };

    // Reads every place and style from the skin's current view (all empty without a
    // skin) and drops the fonts of the previous read.
    void Read(const ScreenSkinHolder* skin);
    // Drops the fonts (the places stay).
    void ClearFonts() { fonts_.Clear(); }

    // The skin image element of a button (a Button) and its rectangle (empty without an
    // image).
    static int ButtonElement(int button);
    Rect ButtonRect(int button) const;
    const SkinTextStyle& Volume() const { return volume_; }
    const SkinTextStyle& Time() const { return time_; }
    const SkinTextStyle& Line(int line) const;  // an InfoLine
    // The font of one of the styles above, made on first use.
    const Font& FontOf(const SkinTextStyle& style) const { return fonts_.Get(style.font); }
    Rect Slider() const { return slider_; }
    // Where the cover goes (empty: the skin shows none).
    Rect Cover() const { return cover_; }
    const EqualizerLook& Equalizer() const { return equalizer_; }

    // The slider over `duration` seconds: the value at pixel column `x`, the thumb at
    // `value`, and all it can cover (the track, its image and every place of the thumb).
    int SliderValueAt(int x, int duration) const;
    Rect ThumbRect(int value, int duration) const;
    Rect SliderArea(int duration) const;

  private:
    std::array<Rect, kButtonCount> buttons_{};
    SkinTextStyle volume_;
    SkinTextStyle time_;
    std::array<SkinTextStyle, kLineCount> lines_{};
    Rect slider_;
    Rect cover_;
    Size thumb_;
    Rect sliderImage_;
    EqualizerLook equalizer_;
    mutable SkinFonts fonts_;
};

}  // namespace melodeck
