#pragma once
// The main window's title bar, drawn from the skin: the browser style (image
// "title_bar" of "browser", text colour of "melodeck_title") for the browser and player
// views, the edit style (image "title_bar" of "browser_edit", colour "edit_font") for the
// edit views, the title in the "melodeck_title" rectangle and font, and while the
// library is busy the current frame of the "db_update" animation at the right, centred
// vertically.
//
// Threads: the UI thread.
#include <array>
#include <string_view>

#include "platform/canvas/Canvas.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/SkinDrawing.h"

namespace melodeck {

class TitleBar final : public AnimationFrameSink {
  public:
    static constexpr int kDefaultHeight = 20;
    static constexpr int kFrames = 3;

    // Reads the images, the title style and the animation frames of the current skin.
    void Layout(const ScreenSkinHolder& skin);
    int Height() const { return height_; }
    // The animation frame's place on a screen `width` wide.
    Rect FrameRect(int width) const;
    // Fills (0, 0, width, Height()).
    void Draw(Canvas& canvas, int width, std::u16string_view title, bool editStyle,
              int busyFrame) const;

    void SetFrame(int index, const Bitmap* frame) override;

  private:
    const ScreenSkinHolder* skin_ = nullptr;
    int height_ = kDefaultHeight;
    SkinTextStyle title_;
    Colour editColour_ = 0;
    std::array<const Bitmap*, kFrames> frames_{};
    mutable SkinFonts fonts_;
};

}  // namespace melodeck
