/*
 * Runs a list of equally high rows, one of them selected, each with icons, two text lines and a
 * backward and a forward zone. Load fills both layouts and the rows; the texts come later through
 * SetItemText. Keys and pointer share the selection and the pressed state (zone_, pressed_), which
 * Draw turns into images. A pointer press is also sent to the dialog as the matching key, so the
 * dialog can act on taps and keys in one way.
 */
#include "ringtone/skin/CBmpSelection.h"

#include "platform/canvas/ImageFile.h"
#include "platform/window/Messages.h"
#include "ringtone/skin/CBmpStatic.h"
#include "ringtone/skin/TrimSkinXml.h"
#include "settings/XmlElement.h"

namespace melodeck {
namespace {

// The prefix selects the text line: with "ft1" the position is read from "ft1x" and "ft1y". Place
// and colours come from the layout element, the typeface from `font`, which may be a different
// element.
void ReadLine(const XmlElement& def, const XmlElement& font, std::u16string_view prefix,
              CBmpSelection::TextLine* line) {
    const std::u16string p(prefix);
    line->rect = Rect::FromSize(
        trimskin::Coordinate(def, p + u"x"), trimskin::Coordinate(def, p + u"y"),
        trimskin::Coordinate(def, p + u"width"), trimskin::Coordinate(def, p + u"height"));
    line->align = trimskin::Int(def, p + u"align");
    line->active = static_cast<Colour>(trimskin::Int(def, p + u"clract"));
    line->inactive = static_cast<Colour>(trimskin::Int(def, p + u"clrinact"));
    line->face = trimskin::String(font, p + u"face");
    line->size = trimskin::Int(font, p + u"sz");
    line->weight = trimskin::Int(font, p + u"weight");
    line->antialias = trimskin::Int(font, p + u"aa");
}

Font MakeFont(const CBmpSelection::TextLine& line) {
    FontSpec spec;
    spec.face = line.face;
    spec.height = line.size;
    spec.weight = line.weight;
    // Only the value 1 asks for ClearType; other values get the default quality.
    spec.quality = line.antialias == 1 ? FONT_QUALITY_CLEARTYPE : FONT_QUALITY_DEFAULT;
    Font font;
    // The result is not checked here, because Draw skips a line whose font is not valid.
    Font::Create(spec, &font);
    return font;
}

}  // namespace

CBmpSelection::CBmpSelection(TrimControlHost* host, int id) : CBmpBase(host, id) {}

CBmpSelection::~CBmpSelection() = default;

void CBmpSelection::Load(const DeviceFileSystem& files, const XmlElement& element,
                         std::u16string_view languageElement) {
    for (auto [name, layout] : {std::pair{u"defP", &portrait_}, std::pair{u"defL", &landscape_}}) {
        const XmlElement* def = trimskin::Child(element, name);
        // A layout without its element keeps its earlier values.
        if (!def) continue;
        layout->bounds = trimskin::Bounds(*def);
        layout->transparent = static_cast<Colour>(trimskin::Int(*def, u"clrtrans"));
        layout->selectedNeutral = trimskin::Image(files, *def, u"selectedneutimg");
        layout->selectedDown = trimskin::Image(files, *def, u"selecteddownimg");
        layout->unselected = trimskin::Image(files, *def, u"unselectedimg");
        const XmlElement& font = trimskin::FontSource(*def, languageElement);
        ReadLine(*def, font, u"ft1", &layout->lines[0]);
        ReadLine(*def, font, u"ft2", &layout->lines[1]);
        layout->backward = trimskin::Edges(*def, u"backwardrect");
        layout->forward = trimskin::Edges(*def, u"forwardrect");
        layout->iconSize = {trimskin::Coordinate(*def, u"itemimgwidth"),
                            trimskin::Coordinate(*def, u"itemimgheight")};
        for (int i = 0; i < 2; ++i) {
            layout->fonts[static_cast<std::size_t>(i)] =
                MakeFont(layout->lines[static_cast<std::size_t>(i)]);
        }
    }
    // The icon lists must exist before the children are read below, since the "itemimg" children
    // add their images to them. A layout without a positive icon size gets no new list.
    for (Layout* layout : {&portrait_, &landscape_}) {
        if (layout->iconSize.width > 0 && layout->iconSize.height > 0) {
            layout->icons =
                std::make_unique<ImageList>(layout->iconSize.width, layout->iconSize.height);
        }
    }
    // The rows are built anew with empty texts, so SetItemText has to be called again after each
    // Load.
    items_.clear();
    for (const auto& child : element.children()) {
        const std::u16string& name = child->name();
        if (name == u"item") {
            Item item;
            item.selectedIcon = trimskin::Int(*child, u"selectedneutimgid");
            item.pressedIcon = trimskin::Int(*child, u"selecteddownimgid");
            item.unselectedIcon = trimskin::Int(*child, u"unselectedimgid");
            items_.push_back(std::move(item));
            continue;
        }
        // A search from position 0 only matches at the start, so this keeps names that begin with
        // "itemimg".
        if (name.rfind(u"itemimg", 0) != 0) continue;
        // Every "itemimg..." image is loaded; only the portrait and landscape lists use
        // theirs.
        Bitmap image = trimskin::Image(files, *child, u"img");
        Layout* layout = name == u"itemimgP"   ? &portrait_
                         : name == u"itemimgL" ? &landscape_
                                               : nullptr;
        if (layout && layout->icons && image.IsValid())
            layout->icons->Add(image, layout->transparent);
    }
    // The new skin may have fewer rows; the selection then goes back to the first. With no rows it
    // is 0 as well, and GetItem returns null for it.
    if (selected_ >= Count()) selected_ = 0;
}

const CBmpSelection::Item* CBmpSelection::GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &items_[static_cast<std::size_t>(index)];
}

int CBmpSelection::RowHeight() const {
    // Guards the division when there are no rows. The division rounds down: 100 pixels for 3 rows
    // give 33 each, and the last pixel belongs to no row.
    return items_.empty() ? 0 : active_->bounds.Height() / Count();
}

Rect CBmpSelection::RowRect(int index) const {
    if (index < 0 || index >= Count()) return {};
    const Rect& b = active_->bounds;
    const int h = RowHeight();
    // With bounds from y 50 to 140 and 3 rows, the height is 30 and row 1 spans y 80 to 110.
    return Rect{b.left, b.top + index * h, b.right, b.top + (index + 1) * h};
}

Rect CBmpSelection::ZoneRect(int index, int zone) const {
    const Rect row = RowRect(index);
    // The skin gives the zones relative to a row's corner, so one pair serves all rows: a zone
    // from (0, 5) to (20, 25) in a row at (10, 80) becomes (10, 85) to (30, 105).
    if (zone == ZONE_BACKWARD) return active_->backward.Offset(row.left, row.top);
    if (zone == ZONE_FORWARD) return active_->forward.Offset(row.left, row.top);
    return row;
}

void CBmpSelection::RedrawRow(int index) const {
    InvalidateRect(RowRect(index));
}

// False means that nothing changed and nothing was posted, which OnPointerDown relies on. Both the
// old and the new row are redrawn, as each changes its look.
bool CBmpSelection::Select(int index) {
    if (index < 0 || index >= Count() || index == selected_) return false;
    const int old = selected_;
    selected_ = index;
    RedrawRow(old);
    RedrawRow(index);
    Post(TRIM_NOTIFY_SELECTION_CHANGED);
    return true;
}

void CBmpSelection::SetItemText(int index, int line, std::u16string_view text) {
    if (index < 0 || index >= Count() || line < 0 || line > 1) return;
    std::u16string& target =
        items_[static_cast<std::size_t>(index)].lines[static_cast<std::size_t>(line)];
    // Setting the same text again costs no repaint.
    if (target == text) return;
    target = std::u16string(text);
    RedrawRow(index);
}

// The pressed look belongs to the selected row, so a caller that changes the selection must do it
// before this call.
void CBmpSelection::Press(int zone) {
    zone_ = zone;
    pressed_ = true;
    RedrawRow(selected_);
}

uint32_t CBmpSelection::KeyOfZone(int zone) {
    if (zone == ZONE_BACKWARD) return VK_LEFT;
    if (zone == ZONE_FORWARD) return VK_RIGHT;
    return VK_RETURN;
}

bool CBmpSelection::OnKeyDown(uint32_t key, intptr_t keyData) {
    // A held key acts once: its repeats neither move the selection nor press again.
    if (keyData & kKeyRepeatBit) return false;
    if (Count() == 0) return false;
    switch (key) {
        case VK_UP:
            // Adding the count keeps the value from going negative: with 3 rows, up from row 0
            // gives (0 + 3 - 1) % 3 = 2, and down from row 2 gives 0.
            Select((selected_ + Count() - 1) % Count());
            return true;
        case VK_DOWN:
            Select((selected_ + 1) % Count());
            return true;
        case VK_RETURN:
            Press(ZONE_ROW);
            // Enter, Left and Right only change the look here; false leaves the key unhandled, so
            // that the dialog can still act on it.
            return false;
        case VK_LEFT:
            Press(ZONE_BACKWARD);
            return false;
        case VK_RIGHT:
            Press(ZONE_FORWARD);
            return false;
        default:
            return false;
    }
}

bool CBmpSelection::OnKeyUp(uint32_t, intptr_t) {
    // The release of whichever key ends the pressed look, as the key is not compared with the
    // zone.
    if (pressed_) {
        pressed_ = false;
        RedrawRow(selected_);
    }
    return false;
}

bool CBmpSelection::OnPointerDown(int x, int y) {
    const Point p{x, y};
    for (int i = 0; i < Count(); ++i) {
        if (!RowRect(i).Contains(p)) continue;
        // Select posts only on a change, so a tap on the row already selected posts here; either
        // way a tap gives one notification.
        if (!Select(i)) Post(TRIM_NOTIFY_SELECTION_CHANGED);
        int zone = ZONE_ROW;
        // The backward zone is tested first and wins where the two overlap; a point in neither
        // counts as the whole row.
        if (ZoneRect(i, ZONE_BACKWARD).Contains(p)) {
            zone = ZONE_BACKWARD;
        } else if (ZoneRect(i, ZONE_FORWARD).Contains(p)) {
            zone = ZONE_FORWARD;
        }
        Press(zone);
        tracking_ = true;
        // The 1 is the repeat count of a key message, as for a first press.
        SendKey(WM_KEYDOWN, KeyOfZone(zone), 1);
        return true;
    }
    return false;
}

bool CBmpSelection::OnPointerMove(int x, int y) {
    if (!tracking_) return false;
    // Tested against the zone pressed at the start: sliding from the backward to the forward zone
    // releases the first without pressing the second, and sliding back presses it again.
    const bool inside = ZoneRect(selected_, zone_).Contains(Point{x, y});
    if (inside != pressed_) {
        pressed_ = inside;
        RedrawRow(selected_);
    }
    return true;
}

bool CBmpSelection::OnPointerUp(int, int) {
    if (!tracking_) return false;
    tracking_ = false;
    // Sent wherever the pointer is lifted, to pair with the key down sent by OnPointerDown. The
    // pressed state is cleared below as well, so this does not depend on the message coming back
    // to OnKeyUp.
    SendKey(WM_KEYUP, KeyOfZone(zone_), 1);
    pressed_ = false;
    RedrawRow(selected_);
    return true;
}

void CBmpSelection::Draw(Canvas& canvas, const Rect& update) {
    const Layout& l = *active_;
    if (!l.bounds.Intersects(update)) return;
    for (int i = 0; i < Count(); ++i) {
        const Rect row = RowRect(i);
        if (!row.Intersects(update)) continue;
        const Item& item = items_[static_cast<std::size_t>(i)];
        const bool selected = i == selected_;
        // The pressed background is for a press on the row as a whole; while one of the two zones
        // is pressed the row keeps its neutral background.
        const Bitmap& background = !selected                       ? l.unselected
                                   : pressed_ && zone_ == ZONE_ROW ? l.selectedDown
                                                                   : l.selectedNeutral;
        const Point at{row.left, row.top};
        if (background.IsValid()) {
            DrawClipped(canvas, background, background.Bounds(), at, update, l.transparent);
        }
        if (l.icons) {
            const Rect old = canvas.GetClip();
            canvas.SetClip(old.Intersect(update).Intersect(row));
            l.icons->Draw(canvas, selected ? item.selectedIcon : item.unselectedIcon, at);
            if (selected && pressed_ && zone_ != ZONE_ROW) {
                // The pressed icon is drawn at the same corner as the normal one but clipped to
                // the zone, so only the pressed part changes over the normal icon.
                canvas.SetClip(old.Intersect(update).Intersect(ZoneRect(i, zone_)));
                l.icons->Draw(canvas, item.pressedIcon, at);
            }
            canvas.SetClip(old);
        }
        for (std::size_t n = 0; n < 2; ++n) {
            const TextLine& line = l.lines[n];
            if (item.lines[n].empty() || !l.fonts[n].IsValid()) continue;
            const Rect rect = line.rect.Offset(row.left, row.top);
            const Rect old = canvas.GetClip();
            // Text that is too long is cut at its own line's rectangle and does not run into the
            // rest of the row.
            canvas.SetClip(old.Intersect(update).Intersect(rect));
            canvas.DrawText(l.fonts[n], item.lines[n], rect, TrimAlignFormat(line.align),
                            selected ? line.active : line.inactive);
            canvas.SetClip(old);
        }
    }
}

// Positions, rows, texts and the selection stay. With images, icons and fonts gone, Draw has
// nothing to show until the next Load.
void CBmpSelection::ReleaseImages() {
    for (Layout* l : {&portrait_, &landscape_}) {
        l->selectedNeutral = Bitmap();
        l->selectedDown = Bitmap();
        l->unselected = Bitmap();
        l->icons.reset();
        l->fonts = {};
    }
}

void CBmpSelection::SetOrientation(int orientation) {
    CBmpBase::SetOrientation(orientation);
    // Square counts as landscape here. The pressed state and the selection are shared by both
    // layouts, so they outlast a turn of the screen.
    active_ = orientation == TRIM_PORTRAIT ? &portrait_ : &landscape_;
}

}  // namespace melodeck
