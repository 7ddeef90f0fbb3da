#pragma once
// The trimmer's slider ("slider"): the selection model of the trim dialog (a range in
// whole seconds, a minimum selection length, mark-in, mark-out and the current
// position) drawn as a track with two thumbs, the marked range and the played part.
//
// Model rules: SetCurrent only takes a value that differs, lies in the range and within
// [mark-in, mark-out] (notification 6). SetMarkIn fails outside the range or when the
// selection would become shorter than the minimum; it moves the current position to the
// mark (7). SetMarkOut likewise (8), moving the current position to mark-in.
//
// Pointer: a press on a thumb's zone (1.5 thumb widths beside its mark) drags it
// (notification 9), moving the mark through the setters and stopping at the minimum
// selection with one beep per stop; the release ends the drag (10). An empty range
// draws only the track and ignores the pointer. With the song's peaks set, the track
// shows them (SliderWaveform.h).
//
// Threads: the dialog's thread only.
#include <string>

#include "platform/canvas/Bitmap.h"
#include "ringtone/skin/CBmpBase.h"
#include "ringtone/skin/SliderWaveform.h"

namespace melodeck {

class DeviceFileSystem;
class XmlElement;

class CBmpSlider final : public CBmpBase {
  public:
    enum class Thumb { None, MarkIn, MarkOut };

    struct Layout {
        Colour transparent = 0;  // "clrtrans"
        Bitmap background;       // "bgimg"
        Rect bounds;
        Bitmap marked;    // "markedimg"
        Bitmap progress;  // "progressimg"
        Bitmap markInNeutral, markInDown, markOutNeutral, markOutDown;
        Rect track;  // "progressrange*", relative to the control's top left
        // The colours of the three looks, for the song's waveform.
        SliderWaveform::Palette trackPalette, markedPalette, progressPalette;
    };

    CBmpSlider(TrimControlHost* host, int id);
    // Images are read through `files`.
    void Load(const DeviceFileSystem& files, const XmlElement& element);

    // --- Model -----------------------------------------------------------------
    // A fresh selection of the whole range: mark-in = minimum, mark-out = maximum,
    // current = minimum (notifications 7, 8 and 6). Setting the marks one by one from an
    // empty model would fail, since mark-in must stay a minimum selection before
    // mark-out.
    void Initialise(int minimum, int maximum, int minimumSelection);
    void SetRange(int minimum, int maximum);
    void SetMinimumSelection(int seconds) { minimumSelection_ = seconds; }
    bool SetCurrent(int value);
    bool SetMarkIn(int value);
    bool SetMarkOut(int value);
    bool StepMarkIn(int delta) { return SetMarkIn(markIn_ + delta); }
    bool StepMarkOut(int delta) { return SetMarkOut(markOut_ + delta); }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int MinimumSelection() const { return minimumSelection_; }
    int MarkIn() const { return markIn_; }
    int MarkOut() const { return markOut_; }
    int Current() const { return current_; }
    bool IsDragging() const { return dragging_ != Thumb::None; }
    Thumb Dragged() const { return dragging_; }

    // "%02d:%02d" below 6000 seconds, "%02d:%02d:%02d" from then on.
    static std::u16string FormatTime(int seconds);

    // The song's peaks over the whole range (null: the skin's track image as it is).
    void SetWaveform(WaveformLevels levels);
    bool HasWaveform() const { return waveform_.HasLevels(); }

    // --- Control ---------------------------------------------------------------
    void ReleaseImages() override;
    void SetOrientation(int orientation) override;
    void Draw(Canvas& canvas, const Rect& update) override;
    bool OnPointerDown(int x, int y) override;
    bool OnPointerMove(int x, int y) override;
    bool OnPointerUp(int x, int y) override;
    Rect Bounds() const override { return active_->bounds; }
    const Layout& ActiveLayout() const { return *active_; }

    // Where the marks and the current position lie on the screen (x), and the thumb
    // size (of the "markoutthumbimgdown" image).
    int PositionOf(int value) const;
    Size ThumbSize() const;

  private:
    int Range() const { return maximum_ - minimum_; }
    int ThumbTop(int value) const;
    void DragTo(int x);
    void Changed();
    Rect WaveBand() const;

    Layout portrait_;
    Layout landscape_;
    Layout* active_ = &portrait_;
    SliderWaveform waveform_;

    int minimum_ = 0;
    int maximum_ = 0;
    int minimumSelection_ = 3;
    int markIn_ = 0;
    int markOut_ = 0;
    int current_ = 0;
    Thumb dragging_ = Thumb::None;
    bool beeped_ = false;  // the drag stopped at its limit and has beeped
};

}  // namespace melodeck
