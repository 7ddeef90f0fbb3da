#pragma once
// The title bar's busy animation: the three state images of the browser's "db_update"
// element, shown in turn while the library works, at a place the main window sets.
//
// Threads: the UI thread (the main window advances it on its timer 4097).
#include <array>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Geometry.h"
#include "screens/ScreenSkinHolder.h"

namespace melodeck {

class Bitmap;

class TitleAnimation final : public AnimationFrameSink {
  public:
    static constexpr int kFrames = 3;

    void SetFrame(int index, const Bitmap* frame) override;
    // Size of the first frame that exists (0, 0 without frames).
    Size FrameSize() const;
    void SetPosition(Point at) { position_ = at; }
    Point Position() const { return position_; }
    Rect Bounds() const;
    int Current() const { return current_; }
    void Advance();
    void Draw(Canvas& canvas, Colour transparent) const;

  private:
    std::array<const Bitmap*, kFrames> frames_{};
    int current_ = 0;
    Point position_;
};

}  // namespace melodeck
