/*
 * Cycles through a fixed set of borrowed bitmaps and draws the current one at a set position.
 * Slots may be null: the size then comes from the first bitmap present, and drawing skips an empty
 * slot.
 */
#include "shell/TitleAnimation.h"

#include "platform/canvas/Bitmap.h"

namespace melodeck {

void TitleAnimation::SetFrame(int index, const Bitmap* frame) {
    if (index >= 0 && index < kFrames) frames_[static_cast<std::size_t>(index)] = frame;
}

Size TitleAnimation::FrameSize() const {
    for (const Bitmap* frame : frames_) {
        if (frame) return frame->GetSize();
    }
    return {};
}

Rect TitleAnimation::Bounds() const {
    const Size size = FrameSize();
    return {position_.x, position_.y, position_.x + size.width, position_.y + size.height};
}

void TitleAnimation::Advance() {
    // Wraps 0, 1, 2, 0, which keeps the index in range for Draw's unchecked array access.
    current_ = (current_ + 1) % kFrames;
}

void TitleAnimation::Draw(Canvas& canvas, Colour transparent) const {
    const Bitmap* frame = frames_[static_cast<std::size_t>(current_)];
    if (!frame) return;
    if (transparent != kNoColour) {
        canvas.DrawTransparent(*frame, position_, transparent);
    } else {
        canvas.DrawBitmap(*frame, position_);
    }
}

}  // namespace melodeck
