#pragma once
// The song's real loudness outline on the trimmer's slider. The skin's slider images
// show a drawn waveform: a band of bars in one colour on a plain ground, in three looks
// (the track, the marked range, the played part). Once the song's peaks are known, the
// slider draws each look's ground over the band and the song's own bars on it, in that
// look's colours, read from the image itself: the ground is the pixel a tenth of the
// way down the middle column, the bar colour the middle row's pixel farthest from it.
// Until then (or when a look's colours cannot be read) the images show as they are.
//
// Bars are 3 pixels wide every 5 pixels, centred on the band's middle, as tall as the
// bucket's peak allows (at least 2 pixels).
//
// Threads: the dialog's (UI) thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Geometry.h"

namespace melodeck {

class Bitmap;

using WaveformLevels = std::shared_ptr<const std::vector<uint8_t>>;

class SliderWaveform {
  public:
    struct Palette {
        Colour ground = 0;
        Colour bar = 0;
        bool valid = false;
    };
    static Palette PaletteOf(const Bitmap& image, Colour transparent);

    void SetLevels(WaveformLevels levels) { levels_ = std::move(levels); }
    bool HasLevels() const { return levels_ && !levels_->empty(); }
    const WaveformLevels& Levels() const { return levels_; }

    // Paints the ground of `band` between x = from and x = to and the bars that lie
    // there; the whole song spans [trackLeft, trackRight).
    void Draw(Canvas& canvas, const Rect& update, const Rect& band, int trackLeft, int trackRight,
              int from, int to, const Palette& palette) const;

  private:
    WaveformLevels levels_;
};

}  // namespace melodeck
