/*
 * Resizes a bitmap in two passes, first along the rows and then down the columns, so a pixel costs
 * the sum of the two filter lengths and not their product. MakeTaps works out the source pixels
 * and weights for each direction once, and both passes walk that list in order. Between the passes
 * the colours stay multiplied by alpha in floats; they are divided and rounded only when the
 * result is written.
 */
#include "platform/canvas/BitmapScaler.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace melodeck {
namespace {

// For each of `to` new pixels, the source pixels it takes and their weights (summing
// to 1) along one direction of `from` pixels.
struct Taps {
    // Indexes count from the start of the clipped source part, not of the bitmap; the row pointer
    // and the middle buffer start there too.
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;  // count[i] per pixel, in order
};

Taps MakeTaps(int from, int to) {
    Taps taps;
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const std::size_t start = taps.weights.size();
        // At equal sizes the scale is 1 and each new pixel takes one source pixel with weight 1,
        // so that direction is copied.
        if (scale >= 1.0) {
            // The span [i*scale, (i+1)*scale) of the source, partly covered pixels by part.
            const double left = i * scale;
            const double right = std::min<double>(from, left + scale);
            const int a = static_cast<int>(left);
            const int b = std::min(from, static_cast<int>(std::ceil(right)));
            taps.first.push_back(a);
            for (int s = a; s < b; ++s) {
                // From 5 pixels to 2 the scale is 2.5: the first new pixel covers 1, 1 and 0.5
                // source pixels, giving weights 0.4, 0.4 and 0.2; the second shares pixel 2 and
                // starts with 0.2.
                const double cover = std::min<double>(s + 1, right) - std::max<double>(s, left);
                taps.weights.push_back(static_cast<float>(cover / scale));
            }
        } else {
            // Linear between the two source pixels around the new pixel's centre.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
            const int a = static_cast<int>(centre);
            const double t = centre - a;
            taps.first.push_back(a);
            taps.weights.push_back(static_cast<float>(1.0 - t));
            // At the last source pixel there is no right neighbour, and the clamp has made `t` 0,
            // so the one weight is already 1. From 2 pixels to 4, new pixel 1 has centre 0.25 and
            // weights 0.75 and 0.25.
            if (a + 1 < from) taps.weights.push_back(static_cast<float>(t));
        }
        taps.count.push_back(static_cast<int>(taps.weights.size() - start));
    }
    return taps;
}

// Premultiplied channels of one pixel row or column.
struct Pixel {
    float a = 0, r = 0, g = 0, b = 0;
};

}  // namespace

Bitmap ScaleBitmap(const Bitmap& source, Rect from, Size to) {
    // Clipping comes first because the loops below index the source rows without checking bounds.
    from = from.Intersect(source.Bounds());
    if (!source.IsValid() || from.IsEmpty() || to.width <= 0 || to.height <= 0) return {};
    Bitmap result(to.width, to.height);
    if (!result.IsValid()) return {};
    const SDL_Surface* in = source.Surface();
    SDL_Surface* out = result.Surface();
    const int fw = from.Width();
    const int fh = from.Height();
    const Taps across = MakeTaps(fw, to.width);
    const Taps down = MakeTaps(fh, to.height);

    // Across first, into a premultiplied buffer of `to.width` x `fh`.
    std::vector<Pixel> middle(static_cast<std::size_t>(to.width) * fh);
    for (int y = 0; y < fh; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(in->pixels) +
                                              (from.top + y) * in->pitch) +
            from.left;
        std::size_t w = 0;
        for (int x = 0; x < to.width; ++x) {
            Pixel sum;
            for (int k = 0; k < across.count[x]; ++k, ++w) {
                const uint32_t p = row[across.first[x] + k];
                const float weight = across.weights[w];
                // The colours are multiplied by this product, so a pixel with alpha 0 adds nothing
                // to them whatever colour it stores.
                const float alpha = static_cast<float>(p >> 24) * weight;
                sum.a += alpha;
                sum.r += static_cast<float>((p >> 16) & 0xFF) * alpha;
                sum.g += static_cast<float>((p >> 8) & 0xFF) * alpha;
                sum.b += static_cast<float>(p & 0xFF) * alpha;
            }
            middle[static_cast<std::size_t>(y) * to.width + x] = sum;
        }
    }
    // Then down, back to straight colours.
    std::size_t w = 0;
    for (int y = 0; y < to.height; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < to.width; ++x) {
            Pixel sum;
            for (int k = 0; k < down.count[y]; ++k) {
                const Pixel& p = middle[static_cast<std::size_t>(down.first[y] + k) * to.width + x];
                // `w` stays at the row's first weight while x runs, as every pixel of a row uses
                // the same weights; it moves on only after the row.
                const float weight = down.weights[w + static_cast<std::size_t>(k)];
                sum.a += p.a * weight;
                sum.r += p.r * weight;
                sum.g += p.g * weight;
                sum.b += p.b * weight;
            }
            auto channel = [&](float v) {
                return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            const float alpha = sum.a;
            // Opaque red and a clear pixel at half weight each give alpha 127.5 and red 255 *
            // 127.5; dividing returns red to 255. With alpha 0 the colour becomes 0 and no
            // division takes place.
            const float unmultiply = alpha > 0 ? 1.0f / alpha : 0.0f;
            row[x] = (channel(alpha) << 24) | (channel(sum.r * unmultiply) << 16) |
                     (channel(sum.g * unmultiply) << 8) | channel(sum.b * unmultiply);
        }
        w += static_cast<std::size_t>(down.count[y]);
    }
    return result;
}

Bitmap ScaleToSquare(const Bitmap& source, int side) {
    // A 300 x 200 picture gives an edge of 200 taken from left 50, top 0.
    const int edge = std::min(source.Width(), source.Height());
    const Rect square =
        Rect::FromSize((source.Width() - edge) / 2, (source.Height() - edge) / 2, edge, edge);
    return ScaleBitmap(source, square, {side, side});
}

}  // namespace melodeck
