/*
 * Draws sample views of a skin onto a canvas. DrawMainSkinView picks the view by name, and each
 * view paints from back to front: background, then images and texts placed where the skin says,
 * then the soft key bar. The browser and its edit mode share DrawList and differ in the ListLook
 * and sample rows passed in. Texts go through FontFor, whose cache is shared by every view and
 * lives as long as the process.
 */
#include "MainSkinPreview.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "PreviewSamples.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Font.h"
#include "screens/Skin.h"

namespace melodeck::preview {
namespace {

// DrawBrowser ends its list this far above the bottom edge and DrawSoftKeys fills the same strip,
// so both must use this one value.
constexpr int kSoftKeyHeight = 52;

// Creates each font once and returns a reference that stays valid, since the map's entries are
// never removed. The colour is left out of the key because it is passed when drawing; any further
// field that changes the font itself would have to join the key. The cache has no lock, so calls
// must come from one thread at a time.
const Font& FontFor(const SkinFont& description) {
    static std::map<std::tuple<std::u16string, int, int, int>, std::unique_ptr<Font>> fonts;
    const auto key = std::make_tuple(description.face, description.size, description.weight,
                                     description.quality);
    auto& slot = fonts[key];
    if (!slot) {
        slot = std::make_unique<Font>();
        Font::Create(description.ToFontSpec(), slot.get());
    }
    return *slot;
}

// For text whose look does not come from the skin, such as the soft key labels.
const Font& FontForHeight(int height, int weight) {
    SkinFont font;
    font.face = u"DejaVu Sans";
    font.size = height;
    font.weight = weight;
    font.quality = FONT_QUALITY_CLEARTYPE;
    return FontFor(font);
}

// A missing image gives an empty Size, so callers can do their layout without testing for the
// image first.
Size ImageSize(const Skin& skin, int element, int state = 0) {
    const Bitmap* image = skin.GetImage(element, state);
    return image ? image->GetSize() : Size{};
}

// An element's image in a state, with its transparent colour when it has one.
void DrawImage(Canvas& canvas, const Skin& skin, int element, int state, Point at) {
    const Bitmap* image = skin.GetImage(element, state);
    if (!image) return;
    bool keyed = false;
    Colour key = kNoColour;
    skin.GetImageTransparency(element, &keyed, &key);
    // Only a keyed image leaves out the pixels of its key colour; the others are copied whole.
    if (keyed) {
        canvas.DrawTransparent(*image, at, key);
    } else {
        canvas.DrawBitmap(*image, at);
    }
}

void DrawImageAtPosition(Canvas& canvas, const Skin& skin, int element, int state) {
    Point at;
    skin.GetImagePosition(element, &at);
    DrawImage(canvas, skin, element, state, at);
}

SkinTextStyle Style(const Skin& skin, int element) {
    SkinTextStyle style;
    skin.GetTextStyle(element, &style);
    return style;
}

Colour ColorOf(const Skin& skin, int element) {
    Colour colour = 0;
    skin.GetColor(element, &colour);
    return colour;
}

// The style's rectangle, format and colour all come from the skin, so callers who want another
// colour change their copy of the style first.
void DrawStyled(Canvas& canvas, const SkinTextStyle& style, std::u16string_view text) {
    canvas.DrawText(FontFor(style.font), text, style.rect, style.format, style.font.colour);
}

// A text that does not fit is cut and "..." appended, as the screens do.
std::u16string Fitted(const Font& font, std::u16string_view text, int width) {
    // Text that fits is returned unchanged, with no room set aside for the dots.
    if (font.Measure(text).width <= width) return std::u16string(text);
    // With a width of 100 and dots 12 wide, 88 is left for the text. When even the dots do not
    // fit, room becomes 0 rather than negative, and just the dots should remain.
    const int room = std::max(0, width - font.Measure(u"...").width);
    return std::u16string(text.substr(0, font.FitCount(text, room))) + u"...";
}

// What differs between the browser and its edit mode. DrawList uses the background, the select bar
// and the unselected colour; the title bar and its colour go to DrawTitleBar.
struct ListLook {
    int background, selectBar, titleBar;
    Colour unselected;
    Colour titleColour;
};

void DrawTitleBar(Canvas& canvas, const Skin& skin, int titleBar, Colour colour,
                  std::u16string_view title, bool busy) {
    DrawImage(canvas, skin, titleBar, 0, {0, 0});
    SkinTextStyle style = Style(skin, SKIN_TEXT_TITLE);
    // Changes the local copy only, so the edit mode can use another title colour with the same
    // skin style.
    style.font.colour = colour;
    DrawStyled(canvas, style, title);
    if (busy) {
        const Size frame = ImageSize(skin, SKIN_IMG_DB_UPDATE);
        const int height = ImageSize(skin, titleBar).height;
        // Sits 6 pixels from the right edge and centred in the bar's height: a frame 24 high in a
        // bar 60 high starts at 18.
        DrawImage(canvas, skin, SKIN_IMG_DB_UPDATE, 0,
                  {canvas.GetSize().width - frame.width - 6, (height - frame.height) / 2});
    }
}

void DrawList(Canvas& canvas, const Skin& skin, const ListLook& look,
              const std::vector<SampleRow>& rows, int selection, bool editMode, int top,
              int bottom) {
    const int width = canvas.GetSize().width;
    const Rect panel{0, top, width, bottom};
    const Rect oldClip = canvas.GetClip();
    // Keeps the background and a half-visible last row from running into the title bar or the soft
    // keys. The old clip is put back at the end, so a return added in between would have to
    // restore it too.
    canvas.SetClip(oldClip.Intersect(panel));
    DrawImage(canvas, skin, look.background, 0, {0, top});

    const SkinTextStyle list = Style(skin, SKIN_TEXT_LIST);
    // The skin's list rectangle describes one row, its bottom edge being the row height. The
    // fallback keeps rows from being stacked on one another when the skin gives none.
    const int rowHeight = list.rect.bottom > 0 ? list.rect.bottom : 18;
    const Font& font = FontFor(list.font);
    // Scales with the shorter side in whole pixels: a 480 by 800 canvas gives 1 and a 240 by 320
    // canvas gives 0.
    const int margin = std::min(canvas.GetSize().width, canvas.GetSize().height) / 320;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SampleRow& row = rows[i];
        const Rect rect{0, top + static_cast<int>(i) * rowHeight, width,
                        top + static_cast<int>(i + 1) * rowHeight};
        // Stops at the first row that starts below the panel. With top 60, bottom 748 and rows 80
        // high, the row at 700 is still drawn, cut by the clip, and the one at 780 ends the loop.
        if (rect.top >= bottom) break;
        const bool selected = static_cast<int>(i) == selection;
        const bool disabled = (row.flags & 0x2) != 0;
        if (selected) {
            if (const Bitmap* bar = skin.GetImage(look.selectBar, 0)) {
                canvas.StretchBlit(*bar, bar->Bounds(), rect);
            }
        }
        int textLeft = list.rect.left;
        int iconElement = -1;
        int iconState = 0;
        // A row shows at most one icon, and the first matching test wins: 0x4 is the check box in
        // state 0, 0x8 the check box in state 1, and either bit of 0x60 the other image.
        if (row.flags & 0x4) {
            iconElement = SKIN_IMG_CHECK_BOX;
        } else if (row.flags & 0x8) {
            iconElement = SKIN_IMG_CHECK_BOX;
            iconState = 1;
        } else if (row.flags & 0x60) {
            iconElement = SKIN_IMG_WMP;
        }
        if (iconElement >= 0) {
            Point at;
            skin.GetImagePosition(iconElement, &at);
            const Size size = ImageSize(skin, iconElement, iconState);
            DrawImage(canvas, skin, iconElement, iconState,
                      {at.x, rect.top + (rowHeight - size.height) / 2});
            // Text moves right to clear the icon: an icon at 10 that is 32 wide puts the text at
            // 54. Rows without an icon keep the skin's left edge.
            textLeft = at.x + size.width + 12;
        }
        int textRight = width - 8;
        if (row.flags & 0x1) {
            const Size arrow = ImageSize(skin, SKIN_IMG_MORE_ITEM);
            Point at;
            skin.GetImagePosition(SKIN_IMG_MORE_ITEM, &at);
            // A skin position of 0 or less means the arrow is placed from the right edge: 480 wide
            // with an arrow of 16 gives 456, and the text then ends at 448.
            const int x = at.x > 0 ? at.x : width - arrow.width - 8;
            DrawImage(canvas, skin, SKIN_IMG_MORE_ITEM,
                      disabled   ? 2
                      : selected ? 1
                                 : 0,
                      {x, rect.top + (rowHeight - arrow.height) / 2});
            textRight = x - 8;
        }
        // The mark is left out in edit mode. Taking the minimum lets the text stop before
        // whichever of the arrow and the mark lies further left.
        if (row.nowPlaying && !editMode) {
            const Size mark = ImageSize(skin, SKIN_IMG_CURRENT_SONG);
            Point at;
            skin.GetImagePosition(SKIN_IMG_CURRENT_SONG, &at);
            DrawImage(canvas, skin, SKIN_IMG_CURRENT_SONG, 0,
                      {at.x, rect.top + (rowHeight - mark.height) / 2});
            textRight = std::min(textRight, at.x - 8);
        }
        // Disabled wins over selected, as in the choice of the arrow's state, so a disabled row
        // keeps its own colour even under the select bar.
        const Colour colour = disabled   ? ColorOf(skin, SKIN_COLOR_DISABLE_FONT)
                              : selected ? ColorOf(skin, SKIN_COLOR_SELECT_FONT)
                              : editMode ? ColorOf(skin, SKIN_COLOR_EDIT_FONT)
                                         : look.unselected;
        const Rect textRect{textLeft, rect.top, textRight, rect.bottom};
        // The text is cut to the room left between icon and marks before it is drawn. DT_NOPREFIX
        // keeps an & in a name from being taken as an underline mark.
        canvas.DrawText(font, Fitted(font, row.text, textRect.Width()), textRect,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colour);
        // Drawn after the row's text and images so that the frame lies on top. The selected row
        // uses white in place of the skin's colour.
        if (row.flags & 0x200) {
            const Rect frame{rect.left + margin, rect.top + margin, rect.right - margin,
                             rect.bottom - margin};
            canvas.Frame(frame, 5,
                         selected ? Rgb(255, 255, 255) : ColorOf(skin, SKIN_COLOR_MULTI_SELECT));
        }
    }
    canvas.SetClip(oldClip);
}

void DrawBrowser(const Skin& skin, Canvas& canvas, bool edit) {
    const Size screen = canvas.GetSize();
    const ListLook look =
        edit
            ? ListLook{SKIN_IMG_EDIT_BACKGROUND, SKIN_IMG_EDIT_SELECT_BAR, SKIN_IMG_EDIT_TITLE_BAR,
                       Style(skin, SKIN_TEXT_LIST).font.colour, ColorOf(skin, SKIN_COLOR_EDIT_FONT)}
            : ListLook{SKIN_IMG_BROWSER_BACKGROUND, SKIN_IMG_BROWSER_SELECT_BAR,
                       SKIN_IMG_BROWSER_TITLE_BAR, Style(skin, SKIN_TEXT_LIST).font.colour,
                       Style(skin, SKIN_TEXT_TITLE).font.colour};
    int titleHeight = ImageSize(skin, look.titleBar).height;
    // Without a title bar image the list still starts below the top edge, leaving room for the
    // title text.
    if (titleHeight <= 0) titleHeight = 20;
    canvas.Fill(Rect{0, 0, screen.width, screen.height}, 0);
    DrawList(canvas, skin, look, edit ? EditRows() : BrowserRows(),
             edit ? kEditSelection : kBrowserSelection, edit, titleHeight,
             screen.height - kSoftKeyHeight);
    // The busy image belongs to the browser view only; the edit view passes false.
    DrawTitleBar(canvas, skin, look.titleBar, look.titleColour, edit ? u"Select songs" : u"Artists",
                 !edit);
    DrawSoftKeys(canvas, edit ? u"Done" : u"Play", u"Menu");
}

// The background goes first because the buttons, texts and slider are painted over it. Only the
// middle part depends on displayMode.
void DrawPlayer(const Skin& skin, Canvas& canvas, int displayMode) {
    const Size screen = canvas.GetSize();
    canvas.Fill(Rect{0, 0, screen.width, screen.height}, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_PLAYER_BACKGROUND, 0);
    // Playing: pause shown, play hidden; repeat on.
    DrawImageAtPosition(canvas, skin, SKIN_IMG_PAUSE, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_PREVIOUS, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_NEXT, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_MUTE, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_VOLUME_PLUS, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_VOLUME_MINUS, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_LOOP, 1);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_SHUFFLE, 0);
    DrawStyled(canvas, Style(skin, SKIN_TEXT_VOLUME), u"80%");
    // Mode 1 shows the artist, album and genre lines; any other value shows the equalizer.
    if (displayMode == 1) {
        DrawImageAtPosition(canvas, skin, SKIN_IMG_SONG_INFO_ARTIST, 0);
        DrawImageAtPosition(canvas, skin, SKIN_IMG_SONG_INFO_ALBUM, 0);
        DrawImageAtPosition(canvas, skin, SKIN_IMG_SONG_INFO_GENRE, 0);
        DrawStyled(canvas, Style(skin, SKIN_TEXT_INFO_ARTIST), u"Daybreak Collective");
        DrawStyled(canvas, Style(skin, SKIN_TEXT_INFO_ALBUM), u"Lanterns and Static");
        DrawStyled(canvas, Style(skin, SKIN_TEXT_INFO_GENRE), u"Synthwave");
    } else {
        Rect area;
        skin.GetRect(SKIN_RECT_EQUALIZER, &area);
        if (const Bitmap* eq = skin.GetImage(SKIN_IMG_EQUALIZER, 0)) {
            // The source is cut to the image's bounds, so a skin rectangle larger than the image
            // copies only the pixels that exist.
            canvas.Blit(*eq, Rect{0, 0, area.Width(), area.Height()}.Intersect(eq->Bounds()),
                        Point{area.left, area.top});
        }
    }
    DrawStyled(canvas, Style(skin, SKIN_TEXT_INFO_TITLE), u"Midnight Signal");
    DrawStyled(canvas, Style(skin, SKIN_TEXT_DURATION), u"01:04");
    Rect slider;
    skin.GetRect(SKIN_RECT_SLIDER, &slider);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_SLIDER_BG, 0);
    const Size thumb = ImageSize(skin, SKIN_IMG_SLIDER);
    // Puts the centre of the thumb at 38 percent of the track, multiplying first because integer
    // division would give 0. A track from 20 that is 400 wide gives 172, and a thumb 24 wide then
    // starts at 160.
    const int x = slider.left + slider.Width() * 38 / 100;
    DrawImage(canvas, skin, SKIN_IMG_SLIDER, 0,
              {x - thumb.width / 2, slider.top + (slider.Height() - thumb.height) / 2});
    DrawSoftKeys(canvas, u"Library", u"Menu");
}

void DrawRingtone(const Skin& skin, Canvas& canvas) {
    const Size screen = canvas.GetSize();
    canvas.Fill(Rect{0, 0, screen.width, screen.height}, 0);
    DrawImageAtPosition(canvas, skin, SKIN_IMG_RINGTONE_BACKGROUND, 0);
    DrawStyled(canvas, Style(skin, SKIN_TEXT_RINGTONE_TITLE), u"RT_Midnight Signal");
    DrawStyled(canvas, Style(skin, SKIN_TEXT_RINGTONE_DURATION), u"00:30");
    const SkinTextStyle list = Style(skin, SKIN_TEXT_RINGTONE_LIST);
    const std::u16string options[] = {u"Set as ringtone", u"Store among ringtones"};
    // The skin's rectangle spans the whole list here, unlike SKIN_TEXT_LIST, so it is divided
    // between the two options.
    const int rowHeight = list.rect.Height() / 2;
    const Font& font = FontFor(list.font);
    for (int i = 0; i < 2; ++i) {
        const Rect row{list.rect.left, list.rect.top + i * rowHeight, list.rect.right,
                       list.rect.top + (i + 1) * rowHeight};
        Colour colour = list.font.colour;
        // The first option is shown as the selected one, with the bar stretched to its row and the
        // skin's selection colour.
        if (i == 0) {
            if (const Bitmap* bar = skin.GetImage(SKIN_IMG_RINGTONE_SELECT_BAR, 0)) {
                canvas.StretchBlit(*bar, bar->Bounds(), row);
            }
            colour = ColorOf(skin, SKIN_COLOR_RINGTONE_SELECT);
        }
        // DT_END_ELLIPSIS leaves the shortening of a long text to DrawText, so Fitted is not
        // needed here.
        canvas.DrawText(font, options[i], Rect{row.left + 20, row.top, row.right - 8, row.bottom},
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, colour);
    }
    DrawSoftKeys(canvas, u"Trim", u"Save");
}

}  // namespace

// Paints over whatever lies in the bottom strip, so it has to come after the view's background.
// Its colours and font are fixed, not taken from the skin. On a canvas 800 high the bar runs from
// 748 to 800.
void DrawSoftKeys(Canvas& canvas, std::u16string_view left, std::u16string_view right) {
    const Size screen = canvas.GetSize();
    const Rect bar{0, screen.height - kSoftKeyHeight, screen.width, screen.height};
    canvas.Fill(bar, Rgb(11, 16, 26));
    canvas.Fill(Rect{0, bar.top, screen.width, bar.top + 1}, Rgb(38, 50, 74));
    const Font& font = FontForHeight(22, 700);
    const uint32_t format = DT_VCENTER | DT_SINGLELINE;
    // Each label has its own half of the width, inset by 20 at the outer edge, and is aligned
    // towards that edge.
    canvas.DrawText(font, left, Rect{20, bar.top, screen.width / 2, bar.bottom}, format | DT_LEFT,
                    Rgb(232, 238, 246));
    canvas.DrawText(font, right, Rect{screen.width / 2, bar.top, screen.width - 20, bar.bottom},
                    format | DT_RIGHT, Rgb(232, 238, 246));
}

// View names must match exactly, including case. An unknown name returns false and leaves the
// canvas as it was; displayMode matters only to the player.
bool DrawMainSkinView(const Skin& skin, std::u16string_view view, int displayMode, Canvas& canvas) {
    if (view == u"browser") {
        DrawBrowser(skin, canvas, false);
    } else if (view == u"browser_edit") {
        DrawBrowser(skin, canvas, true);
    } else if (view == u"music_player") {
        DrawPlayer(skin, canvas, displayMode);
    } else if (view == u"ringtone") {
        DrawRingtone(skin, canvas);
    } else {
        return false;
    }
    return true;
}

}  // namespace melodeck::preview
