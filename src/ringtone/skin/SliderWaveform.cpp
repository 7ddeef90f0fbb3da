/*
 * Paints a song's peak levels as evenly spaced bars in colours sampled from the skin's images.
 * PaletteOf picks a ground and a bar colour per image, and Draw fills a span with the ground and
 * sets the bars on it. Callers repeat Draw with other spans and palettes to recolour parts of one
 * waveform.
 */
#include "ringtone/skin/SliderWaveform.h"

#include <algorithm>
#include <cstdlib>

#include "platform/canvas/Bitmap.h"

namespace melodeck {
namespace {

constexpr int kBarWidth = 3;
// A bar of 3 and a gap of 2.
constexpr int kBarPitch = 5;
constexpr int kMinimumBar = 2;

int Distance(Colour a, Colour b) {
    return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) +
           std::abs(BlueOf(a) - BlueOf(b));
}

}  // namespace

// The ground comes from the middle column, a tenth of the way down; the bar colour is the one in
// the middle row that differs most from it. On a tie the leftmost pixel wins, and a row equal to
// the ground gives no valid palette.
SliderWaveform::Palette SliderWaveform::PaletteOf(const Bitmap& image, Colour transparent) {
    Palette palette;
    if (!image.IsValid() || image.Width() < 3 || image.Height() < 10) return palette;
    palette.ground = image.GetPixel(image.Width() / 2, image.Height() / 10);
    if (palette.ground == transparent) return palette;
    const int middle = image.Height() / 2;
    int best = 0;
    for (int x = 0; x < image.Width(); ++x) {
        const Colour c = image.GetPixel(x, middle);
        if (c == transparent) continue;
        const int d = Distance(c, palette.ground);
        if (d > best) {
            best = d;
            palette.bar = c;
        }
    }
    palette.valid = best > 0;
    return palette;
}

void SliderWaveform::Draw(Canvas& canvas, const Rect& update, const Rect& band, int trackLeft,
                          int trackRight, int from, int to, const Palette& palette) const {
    if (!HasLevels() || !palette.valid || trackRight <= trackLeft) return;
    const Rect ground = Rect{from, band.top, to, band.bottom}.Intersect(band).Intersect(update);
    if (ground.IsEmpty()) return;
    canvas.Fill(ground, palette.ground);
    const std::vector<uint8_t>& levels = *levels_;
    const int width = trackRight - trackLeft;
    const int middle = (band.top + band.bottom) / 2;
    const int half = band.Height() / 2;
    // Bars are counted from the track's left, not from the span's, so separate spans line up. A
    // bar crossing a span's edge is clipped to it.
    for (int x = trackLeft; x + kBarWidth <= trackRight; x += kBarPitch) {
        if (x + kBarWidth <= ground.left || x >= ground.right) continue;
        // The loudest bucket under the bar's pitch.
        const std::size_t first = static_cast<std::size_t>(x - trackLeft) * levels.size() / width;
        // With 100 levels on a track of 200, the bar at offset 50 covers buckets 25 and 26.
        const std::size_t last =
            std::min(levels.size(),
                     static_cast<std::size_t>(x - trackLeft + kBarPitch) * levels.size() / width);
        int level = 0;
        // With fewer levels than bars, first and last can coincide; first + 1 then still reads one
        // bucket.
        for (std::size_t i = first; i < std::max(last, first + 1) && i < levels.size(); ++i) {
            level = std::max<int>(level, levels[i]);
        }
        // With half at 20, level 128 gives 10, a bar 20 high. Silence still shows a bar 2 high.
        const int h = std::max(kMinimumBar / 2, level * half / 255);
        const Rect bar{x, middle - h, x + kBarWidth, middle + h};
        canvas.Fill(bar.Intersect(ground), palette.bar);
    }
}

}  // namespace melodeck
