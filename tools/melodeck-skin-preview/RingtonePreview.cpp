/*
 * Paints the ringtone view straight from the skin's images, text styles and colours, without
 * creating a window. The background goes first, then the title and length, then two list rows of
 * which the first is shown as selected. Later drawing covers earlier drawing, so the order
 * matters.
 */
#include "RingtonePreview.h"

#include "platform/canvas/Bitmap.h"
#include "screens/ScreenSkinHolder.h"
#include "screens/SkinDrawing.h"

namespace melodeck::preview {

void DrawRingtone(const ScreenSkinHolder& skin, Canvas& canvas) {
    SkinFonts fonts;
    DrawSkinImageAtPosition(canvas, skin, SKIN_IMG_RINGTONE_BACKGROUND, SKIN_STATE_UP);
    // The style supplies font, rectangle, alignment and colour; only the single-line flag is added
    // here.
    auto draw = [&](int element, std::u16string_view text) {
        SkinTextStyle style;
        skin.GetTextStyle(element, &style);
        canvas.DrawText(fonts.Get(style.font), text, style.rect, style.format | DT_SINGLELINE,
                        style.font.colour);
    };
    draw(SKIN_TEXT_RINGTONE_TITLE, u"RT_Midnight Signal");
    draw(SKIN_TEXT_RINGTONE_DURATION, u"00:30");
    SkinTextStyle list;
    skin.GetTextStyle(SKIN_TEXT_RINGTONE_LIST, &list);
    // Starts as the list colour, which remains if GetColor does not set another.
    Colour selected = list.font.colour;
    skin.GetColor(SKIN_COLOR_RINGTONE_SELECT, &selected);
    const std::u16string options[] = {u"Set as ringtone", u"Store among ringtones"};
    // The list area is split evenly by integer division: a height of 81 gives two rows of 40 and
    // leaves one pixel below.
    const int rowHeight = list.rect.Height() / 2;
    const Font& font = fonts.Get(list.font);
    for (int i = 0; i < 2; ++i) {
        const Rect row{list.rect.left, list.rect.top + i * rowHeight, list.rect.right,
                       list.rect.top + (i + 1) * rowHeight};
        if (i == 0) {
            // Drawn before the text so that the label stays on top. A skin without this image
            // still gets the selected text colour.
            if (const Bitmap* bar = skin.GetImage(SKIN_IMG_RINGTONE_SELECT_BAR, SKIN_STATE_UP)) {
                canvas.StretchBlit(*bar, bar->Bounds(), row);
            }
        }
        canvas.DrawText(font, options[i], Rect{row.left + 20, row.top, row.right - 8, row.bottom},
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
                        i == 0 ? selected : list.font.colour);
    }
}

}  // namespace melodeck::preview
