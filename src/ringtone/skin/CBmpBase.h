#pragma once
// The base of the trimmer's bitmap controls: the host (the trim dialog's window), the
// control id by which the dialog finds it, and the orientation. Each derived control
// keeps a portrait ("defP") and a landscape ("defL") layout and points at the active
// one. Controls report to the dialog by posting TRIM_NOTIFY_MESSAGE (0x405) with the
// notification code in wParam and the control id in lParam.
//
// The input operations return true when the control handled the event; the base
// versions handle nothing. Coordinates are the dialog's client coordinates.
//
// Threads: the dialog's (UI) thread only.
#include <cstdint>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Geometry.h"
#include "ringtone/skin/TrimControlHost.h"

namespace melodeck {

class Bitmap;

// Notification codes the controls post.
inline constexpr uint32_t TRIM_NOTIFY_SELECTION_CHANGED = 0;
inline constexpr uint32_t TRIM_NOTIFY_CURRENT_CHANGED = 6;
inline constexpr uint32_t TRIM_NOTIFY_MARK_IN_CHANGED = 7;
inline constexpr uint32_t TRIM_NOTIFY_MARK_OUT_CHANGED = 8;
inline constexpr uint32_t TRIM_NOTIFY_DRAG_BEGIN = 9;
inline constexpr uint32_t TRIM_NOTIFY_DRAG_END = 10;

// Orientation: 1 portrait (taller than wide), 0 square, -1 landscape.
inline constexpr int TRIM_PORTRAIT = 1;
inline constexpr int TRIM_SQUARE = 0;
inline constexpr int TRIM_LANDSCAPE = -1;

class CBmpBase {
  public:
    // `host` may be null (nothing is posted, invalidated or sounded then).
    CBmpBase(TrimControlHost* host, int id);
    virtual ~CBmpBase();
    CBmpBase(const CBmpBase&) = delete;
    CBmpBase& operator=(const CBmpBase&) = delete;

    virtual void ReleaseImages();
    // 1 selects the "defP" layout, anything else "defL".
    virtual void SetOrientation(int orientation);
    virtual void Draw(Canvas& canvas, const Rect& update);
    virtual bool OnKeyDown(uint32_t key, intptr_t keyData);
    virtual bool OnKeyUp(uint32_t key, intptr_t keyData);
    virtual bool OnPointerDown(int x, int y);
    virtual bool OnPointerMove(int x, int y);
    virtual bool OnPointerUp(int x, int y);

    int Id() const { return id_; }
    int Orientation() const { return orientation_; }
    TrimControlHost* Host() const { return host_; }
    // The active layout's rectangle.
    virtual Rect Bounds() const = 0;

  protected:
    void Post(uint32_t code) const;
    void InvalidateRect(const Rect& rect) const;
    void Beep() const;
    // Sends a key message to the dialog, as a key press would arrive.
    void SendKey(uint32_t message, uint32_t key, intptr_t keyData) const;

    int orientation_ = TRIM_PORTRAIT;

  private:
    TrimControlHost* host_;
    int id_;
};

// Draws `bitmap` at `at`, limited to `update` (and the canvas's clip), with `key` as
// transparent colour (kNoColour: opaque).
void DrawClipped(Canvas& canvas, const Bitmap& bitmap, const Rect& source, Point at,
                 const Rect& update, Colour key);

}  // namespace melodeck
