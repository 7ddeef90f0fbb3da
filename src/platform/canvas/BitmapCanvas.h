#pragma once
// A canvas that draws onto a bitmap it does not own, optionally through a window: an
// origin (where the canvas's 0,0 lies in the bitmap) and a limit (the part of the
// bitmap the canvas may touch, in bitmap coordinates). SetClip never reaches outside
// the limit. OffscreenCanvas owns its bitmap.
//
// Threads: one thread at a time per canvas.
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"

namespace melodeck {

class BitmapCanvas : public Canvas {
  public:
    explicit BitmapCanvas(Bitmap& target);
    BitmapCanvas(Bitmap& target, Point origin, const Rect& limit);

    Size GetSize() const override;
    void SetClip(const Rect& clip) override;
    void ResetClip() override;
    Rect GetClip() const override;
    void Fill(const Rect& rect, Colour colour) override;
    void Blit(const Bitmap& bitmap, const Rect& source, Point destination) override;
    void StretchBlit(const Bitmap& bitmap, const Rect& source, const Rect& destination) override;
    void TransparentBlit(const Bitmap& bitmap, const Rect& source, const Rect& destination,
                         Colour key) override;
    void AlphaBlit(const Bitmap& bitmap, const Rect& source, Point destination) override;
    int DrawText(const Font& font, std::u16string_view text, const Rect& rect, uint32_t format,
                 Colour colour, Rect* calcRect = nullptr) override;

  protected:
    BitmapCanvas() = default;
    void Retarget(Bitmap* target, Point origin, const Rect& limit);

  private:
    // Stretches or copies with an optional key; shared by the three blits.
    void Transfer(const Bitmap& bitmap, const Rect& source, const Rect& destination, bool keyed,
                  Colour key);
    void DrawLine(const Font& font, std::u16string_view line, int x, int y, Colour colour,
                  const Rect& clip);

    Bitmap* target_ = nullptr;
    Point origin_;
    Rect limit_;  // bitmap coordinates
    Rect clip_;   // bitmap coordinates, inside limit_
};

// An off-screen drawing surface: a bitmap and a canvas on it.
class OffscreenCanvas : public BitmapCanvas {
  public:
    OffscreenCanvas() = default;
    OffscreenCanvas(int width, int height, Colour fill = 0xFFFFFF);
    OffscreenCanvas(OffscreenCanvas&&) = delete;
    OffscreenCanvas& operator=(OffscreenCanvas&&) = delete;

    // Replaces the bitmap when the size differs (contents are lost); false when the
    // size is not positive.
    bool Resize(int width, int height, Colour fill = 0xFFFFFF);
    const Bitmap& GetBitmap() const { return bitmap_; }
    Bitmap& GetBitmap() { return bitmap_; }

    // Without a bitmap every drawing call is ignored and GetSize() is 0,0.
  private:
    Bitmap bitmap_;
};

}  // namespace melodeck
