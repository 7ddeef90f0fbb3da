#pragma once
// The drawing interface every screen paints through. The window system hands a
// window's canvas to its paint handler; off-screen surfaces are canvases too
// (OffscreenCanvas), and tests may use a canvas of their own.
//
// Coordinates are the canvas's own (a window's client area starts at 0,0). Every
// operation is clipped to the clip rectangle, which never leaves the canvas.
//
// Threads: one thread at a time per canvas.
#include <cstdint>
#include <string_view>

#include "platform/canvas/Geometry.h"

namespace melodeck {

class Bitmap;
class Font;

// Text format flags: the platform's text-drawing values, which the skin files store as
// numbers ("format").
inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;  // single line only
inline constexpr uint32_t DT_BOTTOM = 0x8;   // single line only
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_CALCRECT = 0x400;  // measure only, nothing is drawn
inline constexpr uint32_t DT_NOPREFIX = 0x800;  // accepted; "&" is never special here
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;

class Canvas {
  public:
    virtual ~Canvas() = default;

    virtual Size GetSize() const = 0;
    // The clip in canvas coordinates, cut to the canvas. SetClip narrows nothing by
    // itself: it replaces the clip (within the canvas's own limit, see BitmapCanvas).
    virtual void SetClip(const Rect& clip) = 0;
    virtual void ResetClip() = 0;
    virtual Rect GetClip() const = 0;

    virtual void Fill(const Rect& rect, Colour colour) = 0;
    // Copies `source` of the bitmap to `destination` unchanged (alpha is ignored).
    virtual void Blit(const Bitmap& bitmap, const Rect& source, Point destination) = 0;
    // Scales `source` to `destination` (nearest pixel, alpha ignored).
    virtual void StretchBlit(const Bitmap& bitmap, const Rect& source, const Rect& destination) = 0;
    // Like StretchBlit, but source pixels of colour `key` are not drawn. A key of
    // kNoColour draws everything.
    virtual void TransparentBlit(const Bitmap& bitmap, const Rect& source, const Rect& destination,
                                 Colour key) = 0;
    // Blends `source` with its own alpha channel at `destination`.
    virtual void AlphaBlit(const Bitmap& bitmap, const Rect& source, Point destination) = 0;

    // Draws text in `rect` with the DT_* flags, transparently (the background stays).
    // Returns the height of the drawn text; with DT_CALCRECT nothing is drawn and *rect
    // (when given as calcRect) receives the extent. Text without DT_SINGLELINE breaks at
    // line feeds, and with DT_WORDBREAK also at blanks to fit the width.
    virtual int DrawText(const Font& font, std::u16string_view text, const Rect& rect,
                         uint32_t format, Colour colour, Rect* calcRect = nullptr) = 0;

    // Helpers built on the operations above.
    void DrawBitmap(const Bitmap& bitmap, Point destination);  // whole bitmap, copied
    void DrawTransparent(const Bitmap& bitmap, Point destination, Colour key);  // whole
    // A frame `thickness` pixels wide inside `rect`.
    void Frame(const Rect& rect, int thickness, Colour colour);
};

}  // namespace melodeck
