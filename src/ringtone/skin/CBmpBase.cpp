/*
 * Gives the trimmer's controls neutral defaults for input and drawing, passes their requests to
 * the host when there is one, and supplies the clipped blit they share. A derived control
 * overrides only what it reacts to.
 */
#include "ringtone/skin/CBmpBase.h"

#include "platform/canvas/Bitmap.h"

namespace melodeck {

CBmpBase::CBmpBase(TrimControlHost* host, int id) : host_(host), id_(id) {}

CBmpBase::~CBmpBase() = default;

void CBmpBase::ReleaseImages() {}

void CBmpBase::SetOrientation(int orientation) {
    orientation_ = orientation;
}

void CBmpBase::Draw(Canvas&, const Rect&) {}

bool CBmpBase::OnKeyDown(uint32_t, intptr_t) {
    return false;
}
bool CBmpBase::OnKeyUp(uint32_t, intptr_t) {
    return false;
}
bool CBmpBase::OnPointerDown(int, int) {
    return false;
}
bool CBmpBase::OnPointerMove(int, int) {
    return false;
}
bool CBmpBase::OnPointerUp(int, int) {
    return false;
}

void CBmpBase::Post(uint32_t code) const {
    if (host_) host_->PostNotification(code, id_);
}

void CBmpBase::InvalidateRect(const Rect& rect) const {
    // An empty rectangle asks for no repaint, so callers may pass the area of a row that does not
    // exist.
    if (host_ && !rect.IsEmpty()) host_->Invalidate(&rect);
}

void CBmpBase::Beep() const {
    if (host_) host_->Beep();
}

void CBmpBase::SendKey(uint32_t message, uint32_t key, intptr_t keyData) const {
    if (host_) host_->SendKey(message, key, keyData);
}

void DrawClipped(Canvas& canvas, const Bitmap& bitmap, const Rect& source, Point at,
                 const Rect& update, Colour key) {
    // The size comes from the source: a 20 by 10 source at (5, 7) covers (5, 7) to (25, 17).
    const Rect destination{at.x, at.y, at.x + source.Width(), at.y + source.Height()};
    const Rect old = canvas.GetClip();
    const Rect clip = old.Intersect(update).Intersect(destination);
    if (clip.IsEmpty()) return;
    canvas.SetClip(clip);
    if (key == kNoColour) {
        canvas.Blit(bitmap, source, at);
    } else {
        canvas.TransparentBlit(bitmap, source, destination, key);
    }
    // The caller's clip is put back, or later drawing would stay limited to this image.
    canvas.SetClip(old);
}

}  // namespace melodeck
