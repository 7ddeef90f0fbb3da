/*
 * Layout gathers the text style, edit colour, bar height and animation frames from a skin, and
 * Draw paints from them, returning to the skin only for the background image and the transparent
 * colour. The skin hands over frames through SetFrame. Skin and frames are held as plain pointers,
 * so both must stay alive while in use, and a changed skin needs a new Layout.
 */
#include "screens/TitleBar.h"

#include "platform/canvas/Bitmap.h"

namespace melodeck {

void TitleBar::Layout(const ScreenSkinHolder& skin) {
    skin_ = &skin;
    fonts_.Clear();
    const Size bar = SkinImageSize(skin, SKIN_IMG_BROWSER_TITLE_BAR);
    height_ = bar.height > 0 ? bar.height : kDefaultHeight;
    title_ = SkinTextStyle{};
    skin.GetTextStyle(SKIN_TEXT_TITLE, &title_);
    editColour_ = 0;
    skin.GetColor(SKIN_COLOR_EDIT_FONT, &editColour_);
    // A frame the new skin does not deliver stays null, and Draw skips it instead of using the
    // previous skin's bitmap.
    frames_.fill(nullptr);
    skin.LoadAnimationFrames(SKIN_IMG_DB_UPDATE, 0, this);
}

void TitleBar::SetFrame(int index, const Bitmap* frame) {
    if (index >= 0 && index < kFrames) frames_[static_cast<std::size_t>(index)] = frame;
}

// Frame 0 sets the place for the whole animation, with 6 pixels kept free at the right. A 16 by 16
// frame on a 240 wide, 20 high bar lands at left 218, top 2.
Rect TitleBar::FrameRect(int width) const {
    const Bitmap* frame = frames_[0];
    if (!frame) return {};
    return Rect::FromSize(width - frame->Width() - 6, (height_ - frame->Height()) / 2,
                          frame->Width(), frame->Height());
}

void TitleBar::Draw(Canvas& canvas, int width, std::u16string_view title, bool editStyle,
                    int busyFrame) const {
    const Rect bar{0, 0, width, height_};
    canvas.Fill(bar, 0);
    if (!skin_) return;
    const int element = editStyle ? SKIN_IMG_EDIT_TITLE_BAR : SKIN_IMG_BROWSER_TITLE_BAR;
    if (const Bitmap* image = skin_->GetImage(element, SKIN_STATE_UP)) {
        // Stretches across the width only; the image keeps its own height.
        canvas.StretchBlit(*image, image->Bounds(), Rect{0, 0, width, image->Height()});
    }
    // A negative busyFrame means no animation; larger counters wrap, so 7 shows frame 1.
    if (busyFrame >= 0) {
        const Bitmap* frame = frames_[static_cast<std::size_t>(busyFrame % kFrames)];
        if (frame) {
            bool keyed = false;
            Colour key = kNoColour;
            skin_->GetImageTransparency(SKIN_IMG_DB_UPDATE, &keyed, &key);
            const Rect at = FrameRect(width);
            canvas.TransparentBlit(*frame, frame->Bounds(), at, keyed ? key : kNoColour);
        }
    }
    canvas.DrawText(fonts_.Get(title_.font), title, title_.rect, title_.format | DT_SINGLELINE,
                    editStyle ? editColour_ : title_.font.colour);
}

}  // namespace melodeck
