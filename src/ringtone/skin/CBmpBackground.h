#pragma once
// The trimmer's background control ("background"): one image drawn at its position,
// copied without transparency, limited to the update rectangle.
//
// Threads: the dialog's thread only.
#include "platform/canvas/Bitmap.h"
#include "ringtone/skin/CBmpBase.h"

namespace melodeck {

class DeviceFileSystem;
class XmlElement;

class CBmpBackground final : public CBmpBase {
  public:
    struct Layout {
        Bitmap image;
        Colour transparent = 0;  // "clrtrans": read and kept; the copy is opaque
        Rect bounds;
    };

    CBmpBackground(TrimControlHost* host, int id);
    // Reads "img", "clrtrans", "x", "y", "width", "height" of "defP" and "defL".
    // Images are read through `files`.
    void Load(const DeviceFileSystem& files, const XmlElement& element);

    void ReleaseImages() override;
    void SetOrientation(int orientation) override;
    void Draw(Canvas& canvas, const Rect& update) override;
    Rect Bounds() const override { return active_->bounds; }

  private:
    Layout portrait_;
    Layout landscape_;
    Layout* active_ = &portrait_;
};

}  // namespace melodeck
