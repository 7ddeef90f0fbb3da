/*
 * Converts between whole seconds and pixels for a two-thumb range selector and paints the result.
 * The setters check a value against the range and the other mark, store it, invalidate the control
 * and post a notification; a drag turns the pointer's x into seconds and goes through the same
 * setters. No pixel position is stored: painting and hit testing derive them from the marks and
 * the active layout. Initialise has to come first, since the default empty range leaves the marks
 * no room for a minimum selection.
 */
#include "ringtone/skin/CBmpSlider.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/Text.h"
#include "ringtone/skin/TrimSkinXml.h"
#include "settings/XmlElement.h"

namespace melodeck {

CBmpSlider::CBmpSlider(TrimControlHost* host, int id) : CBmpBase(host, id) {}

void CBmpSlider::Load(const DeviceFileSystem& files, const XmlElement& element) {
    for (auto [name, layout] : {std::pair{u"defP", &portrait_}, std::pair{u"defL", &landscape_}}) {
        const XmlElement* def = trimskin::Child(element, name);
        // A layout whose element is absent keeps the values it had.
        if (!def) continue;
        layout->transparent = static_cast<Colour>(trimskin::Int(*def, u"clrtrans"));
        layout->background = trimskin::Image(files, *def, u"bgimg");
        layout->bounds = trimskin::Bounds(*def);
        layout->marked = trimskin::Image(files, *def, u"markedimg");
        layout->progress = trimskin::Image(files, *def, u"progressimg");
        layout->markInNeutral = trimskin::Image(files, *def, u"markinthumbimgneut");
        layout->markInDown = trimskin::Image(files, *def, u"markinthumbimgdown");
        layout->markOutNeutral = trimskin::Image(files, *def, u"markoutthumbimgneut");
        layout->markOutDown = trimskin::Image(files, *def, u"markoutthumbimgdown");
        layout->track = trimskin::Edges(*def, u"progressrange");
        // The palettes are sampled once, while the images are loaded, and ReleaseImages leaves
        // them in place.
        layout->trackPalette = SliderWaveform::PaletteOf(layout->background, layout->transparent);
        layout->markedPalette = SliderWaveform::PaletteOf(layout->marked, layout->transparent);
        layout->progressPalette = SliderWaveform::PaletteOf(layout->progress, layout->transparent);
    }
}

// Negative times count as 0. For example, 5999 gives "99:59" and 6000 gives "01:40:00", so minutes
// run past 59 until the hours appear.
std::u16string CBmpSlider::FormatTime(int seconds) {
    char buffer[32];
    if (seconds < 0) seconds = 0;
    if (seconds < 6000) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", seconds / 60, seconds % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600,
                      (seconds % 3600) / 60, seconds % 60);
    }
    return text::FromUtf8(buffer);
}

// Redraws the whole control, because one change of a mark can move a thumb, the marked range and
// the played part together.
void CBmpSlider::Changed() {
    InvalidateRect(active_->bounds);
}

void CBmpSlider::SetWaveform(WaveformLevels levels) {
    waveform_.SetLevels(std::move(levels));
    Changed();
}

// The part of the control the drawn bars fill: inside the rounded frame of the images.
Rect CBmpSlider::WaveBand() const {
    const Rect& b = active_->bounds;
    // The frame scales with the height but not the width: a control 40 high loses 5 rows at the
    // top and 5 at the bottom, and 4 columns at each side.
    const int inset = b.Height() / 8;
    return {b.left + 4, b.top + inset, b.right - 4, b.bottom - inset};
}

// Leaves the marks and the current position as they are and posts nothing; Initialise is the call
// that resets them. A maximum below the minimum gives an empty range.
void CBmpSlider::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    Changed();
}

// Writes the fields directly instead of using the setters, whose checks depend on the old marks.
// All fields are set before the first notification goes out. A drag in progress is dropped without
// TRIM_NOTIFY_DRAG_END.
void CBmpSlider::Initialise(int minimum, int maximum, int minimumSelection) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    minimumSelection_ = minimumSelection;
    markIn_ = minimum_;
    markOut_ = maximum_;
    current_ = minimum_;
    dragging_ = Thumb::None;
    beeped_ = false;
    Changed();
    Post(TRIM_NOTIFY_MARK_IN_CHANGED);
    Post(TRIM_NOTIFY_MARK_OUT_CHANGED);
    Post(TRIM_NOTIFY_CURRENT_CHANGED);
}

// False also means "already there", so callers can't read it as out of range only.
bool CBmpSlider::SetCurrent(int value) {
    if (value == current_ || value < minimum_ || value > maximum_ || value < markIn_ ||
        value > markOut_) {
        return false;
    }
    current_ = value;
    Changed();
    Post(TRIM_NOTIFY_CURRENT_CHANGED);
    return true;
}

bool CBmpSlider::SetMarkIn(int value) {
    // With mark-out at 30 and a minimum selection of 3, 27 is accepted and 28 refused.
    if (value < minimum_ || value > maximum_ || value + minimumSelection_ > markOut_) return false;
    // A mark that really moves re-arms the beep for the next stop.
    if (value != markIn_) beeped_ = false;
    markIn_ = value;
    // The mark must be stored first: SetCurrent refuses values before markIn_, so moving the mark
    // back from 10 to 5 would otherwise leave the position at 10. Its result is ignored, as the
    // position may already be there.
    SetCurrent(value);
    Changed();
    Post(TRIM_NOTIFY_MARK_IN_CHANGED);
    return true;
}

bool CBmpSlider::SetMarkOut(int value) {
    if (value < minimum_ || value > maximum_ || value - minimumSelection_ < markIn_) return false;
    if (value != markOut_) beeped_ = false;
    markOut_ = value;
    SetCurrent(markIn_);
    Changed();
    Post(TRIM_NOTIFY_MARK_OUT_CHANGED);
    return true;
}

// One image measures both thumbs. Without it the size is zero and no press can hit a thumb.
Size CBmpSlider::ThumbSize() const {
    return active_->markOutDown.IsValid() ? active_->markOutDown.GetSize() : Size{};
}

// The product is taken in 64 bits so that it can't overflow, and the division drops the fraction.
// On a track 200 wide with a range of 0 to 180, the value 45 lies 50 pixels from the track's left.
// An empty range would divide by zero, so it maps to the left edge.
int CBmpSlider::PositionOf(int value) const {
    const Layout& l = *active_;
    const int range = Range();
    if (range == 0) return l.bounds.left + l.track.left;
    return l.bounds.left + l.track.left +
           static_cast<int>(static_cast<int64_t>(value - minimum_) * l.track.Width() / range);
}

// The track rectangle's height is a slope: the thumb sinks from its top to its bottom as the value
// grows. With a height of 20, a quarter of the range lowers the thumb by 5.
int CBmpSlider::ThumbTop(int value) const {
    const Layout& l = *active_;
    const int range = Range();
    const int offset =
        range == 0
            ? 0
            : static_cast<int>(static_cast<int64_t>(value - minimum_) * l.track.Height() / range);
    return l.bounds.top + l.track.top + offset;
}

void CBmpSlider::Draw(Canvas& canvas, const Rect& update) {
    const Layout& l = *active_;
    if (!l.bounds.Intersects(update)) return;
    const Point origin{l.bounds.left, l.bounds.top};
    if (l.background.IsValid()) {
        DrawClipped(canvas, l.background, l.background.Bounds(), origin, update, l.transparent);
    }
    const int trackLeft = l.bounds.left + l.track.left;
    const int trackRight = l.bounds.left + l.track.right;
    const Rect band = WaveBand();
    waveform_.Draw(canvas, update, band, trackLeft, trackRight, band.left, band.right,
                   l.trackPalette);
    if (Range() == 0) return;
    const int in = PositionOf(markIn_);
    const int out = PositionOf(markOut_);
    // Keeps the played part inside the marked range.
    const int now = PositionOf(std::clamp(current_, markIn_, markOut_));
    const Size thumb = ThumbSize();
    const Bitmap& inImage = dragging_ == Thumb::MarkIn ? l.markInDown : l.markInNeutral;
    const Bitmap& outImage = dragging_ == Thumb::MarkOut ? l.markOutDown : l.markOutNeutral;
    if (inImage.IsValid()) {
        // The mark-in thumb ends at its mark and the mark-out thumb begins at its own, so both lie
        // outside the selection and don't cover each other when the marks are close.
        DrawClipped(canvas, inImage, inImage.Bounds(), Point{in - thumb.width, ThumbTop(markIn_)},
                    update, l.transparent);
    }
    if (outImage.IsValid()) {
        DrawClipped(canvas, outImage, outImage.Bounds(), Point{out, ThumbTop(markOut_)}, update,
                    l.transparent);
    }
    // The marked range and the played part, cut from images as large as the control.
    auto part = [&](const Bitmap& image, int from, int to, const SliderWaveform::Palette& palette) {
        if (!image.IsValid() || to <= from) return;
        // The image's column 0 is the control's left edge. With the control at x 10, the screen
        // span 60 to 110 is cut from columns 50 to 100.
        const Rect source{from - origin.x, 0, to - origin.x, image.Height()};
        DrawClipped(canvas, image, source.Intersect(image.Bounds()), Point{from, origin.y}, update,
                    l.transparent);
        // The same track edges are passed as for the background, so the bars keep their places and
        // only their colours change at the marks.
        waveform_.Draw(canvas, update, band, trackLeft, trackRight, from, to, palette);
    };
    part(l.marked, in, out, l.markedPalette);
    // Drawn last, since it covers the start of the marked range.
    part(l.progress, in, now, l.progressPalette);
}

bool CBmpSlider::OnPointerDown(int x, int y) {
    const Layout& l = *active_;
    if (Range() == 0 || !l.bounds.Contains(Point{x, y})) return false;
    const Size thumb = ThumbSize();
    const int zone = thumb.width * 3 / 2;
    const int in = PositionOf(markIn_);
    const int out = PositionOf(markOut_);
    const bool rows = y >= l.bounds.top && y < l.bounds.top + thumb.height;
    // With a thumb 20 wide the zone is 30: a mark-in at x 100 is caught from 70 to 99, a mark-out
    // at 150 from 150 to 179.
    if (rows && x >= in - zone && x < in) {
        dragging_ = Thumb::MarkIn;
    } else if (rows && x >= out && x < out + zone) {
        dragging_ = Thumb::MarkOut;
    } else {
        return false;
    }
    beeped_ = false;
    Changed();
    Post(TRIM_NOTIFY_DRAG_BEGIN);
    return true;
}

void CBmpSlider::DragTo(int x) {
    const Layout& l = *active_;
    const int width = l.track.Width();
    if (width <= 0) return;
    const int half = ThumbSize().width / 2;
    const int64_t range = Range();
    if (dragging_ == Thumb::MarkIn) {
        // The thumb's centre lies half a width left of its mark, hence the added half; mark-out
        // subtracts it. The 64-bit range widens the product.
        const int raw =
            minimum_ + static_cast<int>((x + half - l.track.left - l.bounds.left) * range / width);
        const int limit = markOut_ - minimumSelection_;
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        const int value = std::clamp(raw, minimum_, std::max(minimum_, limit));
        // The pointer is past a stop and the mark already rests on it. With a limit of 27, a jump
        // to 35 first moves the mark to 27, and the next move out there beeps. The ends of the
        // range count as stops too.
        if (value != raw && value == markIn_) {
            if (!beeped_) Beep();
            beeped_ = true;
            return;
        }
        // The setter would post and redraw for an unchanged value as well, so small moves within
        // one second are filtered here.
        if (value != markIn_) SetMarkIn(value);
    } else if (dragging_ == Thumb::MarkOut) {
        const int raw =
            minimum_ + static_cast<int>((x - half - l.track.left - l.bounds.left) * range / width);
        const int limit = markIn_ + minimumSelection_;
        const int value = std::clamp(raw, std::min(limit, maximum_), maximum_);
        if (value != raw && value == markOut_) {
            if (!beeped_) Beep();
            beeped_ = true;
            return;
        }
        if (value != markOut_) SetMarkOut(value);
    }
}

bool CBmpSlider::OnPointerMove(int x, int) {
    if (dragging_ == Thumb::None) return false;
    DragTo(x);
    return true;
}

bool CBmpSlider::OnPointerUp(int, int) {
    if (dragging_ == Thumb::None) return false;
    // Cleared before the notification, so IsDragging is false by then and the thumb is painted in
    // its neutral look. The release position itself moves nothing.
    dragging_ = Thumb::None;
    Changed();
    Post(TRIM_NOTIFY_DRAG_END);
    return true;
}

// Bounds, track and palettes stay, so the model and PositionOf keep working without the images.
void CBmpSlider::ReleaseImages() {
    for (Layout* l : {&portrait_, &landscape_}) {
        l->background = Bitmap();
        l->marked = Bitmap();
        l->progress = Bitmap();
        l->markInNeutral = Bitmap();
        l->markInDown = Bitmap();
        l->markOutNeutral = Bitmap();
        l->markOutDown = Bitmap();
    }
}

void CBmpSlider::SetOrientation(int orientation) {
    CBmpBase::SetOrientation(orientation);
    // The model is shared by both layouts, so a rotation keeps the marks. Nothing is invalidated
    // here; SkinContainer::Relayout does that for all controls.
    active_ = orientation == TRIM_PORTRAIT ? &portrait_ : &landscape_;
}

}  // namespace melodeck
