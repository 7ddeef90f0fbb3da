/*
 * Draws fills, bitmap copies and text into a Bitmap. Callers give coordinates relative to an
 * origin; the drawing methods add origin_ to get target pixels and cut the result to clip_, which
 * is held in target pixels and stays inside limit_. Because limit_ lies within the bitmap's
 * bounds, the pixel loops write through row pointers without checking the destination again.
 * Retarget sets target, origin and both rectangles together, so it has to run again when the
 * bitmap changes size, as in OffscreenCanvas::Resize.
 */
#include "platform/canvas/BitmapCanvas.h"

#include <SDL.h>

#include "platform/canvas/TextLayout.h"

namespace melodeck {
namespace {

uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

uint32_t ToArgb(Colour c) {
    return 0xFF000000u | (static_cast<uint32_t>(RedOf(c)) << 16) |
           (static_cast<uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
}

// Mixes each channel by alpha / 255; adding 127 rounds to nearest. Source 200 over 101 at alpha
// 128 is (25600 + 12827 + 127) / 255 = 151, where plain division would give 150. The result takes
// the larger alpha, so an opaque destination stays opaque.
uint32_t Blend(uint32_t dst, uint32_t srcRgb, uint32_t alpha) {
    uint32_t inv = 255 - alpha;
    uint32_t r = (((srcRgb >> 16) & 0xFF) * alpha + ((dst >> 16) & 0xFF) * inv + 127) / 255;
    uint32_t g = (((srcRgb >> 8) & 0xFF) * alpha + ((dst >> 8) & 0xFF) * inv + 127) / 255;
    uint32_t b = ((srcRgb & 0xFF) * alpha + (dst & 0xFF) * inv + 127) / 255;
    uint32_t a = std::max(dst >> 24, alpha);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

BitmapCanvas::BitmapCanvas(Bitmap& target) {
    Retarget(&target, {0, 0}, target.Bounds());
}

BitmapCanvas::BitmapCanvas(Bitmap& target, Point origin, const Rect& limit) {
    Retarget(&target, origin, limit);
}

void BitmapCanvas::Retarget(Bitmap* target, Point origin, const Rect& limit) {
    target_ = target;
    origin_ = origin;
    // The intersection keeps a caller's limit from reaching outside the pixels; a null target gets
    // an empty limit, so nothing is visible.
    limit_ = target != nullptr ? limit.Intersect(target->Bounds()) : Rect{};
    clip_ = limit_;
}

Size BitmapCanvas::GetSize() const {
    if (target_ == nullptr || !target_->IsValid()) return {};
    // Measured from the origin to the far edges of the limit: an origin x of 10 and a right edge
    // of 110 give a width of 100.
    return {limit_.right - origin_.x, limit_.bottom - origin_.y};
}

void BitmapCanvas::SetClip(const Rect& clip) {
    // Intersects with limit_, not with the old clip, so a new clip replaces the last one and may
    // be wider. With origin (10, 10), a clip from 0 to 50 becomes 10 to 60 in the target.
    clip_ = clip.Offset(origin_.x, origin_.y).Intersect(limit_);
}

void BitmapCanvas::ResetClip() {
    clip_ = limit_;
}

Rect BitmapCanvas::GetClip() const {
    // An empty clip comes back as the zero rectangle, without an offset that would give it a
    // meaningless position.
    if (clip_.IsEmpty()) return {};
    return clip_.Offset(-origin_.x, -origin_.y);
}

void BitmapCanvas::Fill(const Rect& rect, Colour colour) {
    if (target_ == nullptr || !target_->IsValid()) return;
    Rect r = rect.Offset(origin_.x, origin_.y).Intersect(clip_);
    if (r.IsEmpty()) return;
    SDL_Rect sdl{r.left, r.top, r.Width(), r.Height()};
    SDL_FillRect(target_->Surface(), &sdl, ToArgb(colour));
}

void BitmapCanvas::Blit(const Bitmap& bitmap, const Rect& source, Point destination) {
    // Source and destination have the same size, so the scaling in Transfer comes down to a
    // one-to-one copy.
    Transfer(bitmap, source,
             Rect::FromSize(destination.x, destination.y, source.Width(), source.Height()), false,
             0);
}

void BitmapCanvas::StretchBlit(const Bitmap& bitmap, const Rect& source, const Rect& destination) {
    Transfer(bitmap, source, destination, false, 0);
}

void BitmapCanvas::TransparentBlit(const Bitmap& bitmap, const Rect& source,
                                   const Rect& destination, Colour key) {
    // Passing kNoColour switches the key test off and leaves a plain stretch.
    Transfer(bitmap, source, destination, key != kNoColour, key);
}

void BitmapCanvas::Transfer(const Bitmap& bitmap, const Rect& source, const Rect& destination,
                            bool keyed, Colour key) {
    if (target_ == nullptr || !target_->IsValid() || !bitmap.IsValid()) return;
    if (source.IsEmpty() || destination.IsEmpty()) return;
    // Drawing a bitmap onto itself reads from a copy, so overlapping parts stay right.
    Bitmap copy;
    const Bitmap* from = &bitmap;
    if (from == target_) {
        copy = bitmap.Clone();
        from = &copy;
    }
    Rect dest = destination.Offset(origin_.x, origin_.y);
    Rect visible = dest.Intersect(clip_);
    if (visible.IsEmpty()) return;
    SDL_Surface* src = from->Surface();
    SDL_Surface* dst = target_->Surface();
    // The alpha byte is masked off here and in the comparison, so a pixel matches the key whatever
    // its alpha.
    const uint32_t keyRgb = ToArgb(key) & 0xFFFFFF;
    // 64-bit sizes keep the products of the scaling below from overflowing an int.
    const int64_t sw = source.Width();
    const int64_t sh = source.Height();
    const int64_t dw = dest.Width();
    const int64_t dh = dest.Height();
    for (int y = visible.top; y < visible.bottom; ++y) {
        // Picks the nearest source row at or before the exact spot. Measuring from `dest`, not
        // from `visible`, keeps the scale the same when part is clipped away. Ten source rows onto
        // four give rows 0, 2, 5 and 7.
        int sy = source.top + static_cast<int>((y - dest.top) * sh / dh);
        // The source rectangle may reach outside its bitmap; target pixels that would come from
        // there keep their value.
        if (sy < 0 || sy >= src->h) continue;
        const uint32_t* in = Row(src, sy);
        uint32_t* out = Row(dst, y);
        for (int x = visible.left; x < visible.right; ++x) {
            int sx = source.left + static_cast<int>((x - dest.left) * sw / dw);
            if (sx < 0 || sx >= src->w) continue;
            uint32_t p = in[sx];
            if (keyed && (p & 0xFFFFFF) == keyRgb) continue;
            // Source alpha is ignored in this copy, and the written pixel is made opaque.
            out[x] = p | 0xFF000000u;
        }
    }
}

void BitmapCanvas::AlphaBlit(const Bitmap& bitmap, const Rect& source, Point destination) {
    if (target_ == nullptr || !target_->IsValid() || !bitmap.IsValid() || source.IsEmpty()) return;
    Bitmap copy;
    const Bitmap* from = &bitmap;
    if (from == target_) {
        copy = bitmap.Clone();
        from = &copy;
    }
    Rect dest = Rect::FromSize(destination.x + origin_.x, destination.y + origin_.y, source.Width(),
                               source.Height());
    Rect visible = dest.Intersect(clip_);
    SDL_Surface* src = from->Surface();
    SDL_Surface* dst = target_->Surface();
    for (int y = visible.top; y < visible.bottom; ++y) {
        int sy = source.top + (y - dest.top);
        if (sy < 0 || sy >= src->h) continue;
        const uint32_t* in = Row(src, sy);
        uint32_t* out = Row(dst, y);
        for (int x = visible.left; x < visible.right; ++x) {
            int sx = source.left + (x - dest.left);
            if (sx < 0 || sx >= src->w) continue;
            uint32_t p = in[sx];
            uint32_t a = p >> 24;
            if (a == 0) continue;
            // Opaque pixels are copied whole and transparent ones were skipped above, so only
            // partial alpha pays for the blend.
            out[x] = a == 255 ? p : Blend(out[x], p & 0xFFFFFF, a);
        }
    }
}

int BitmapCanvas::DrawText(const Font& font, std::u16string_view text, const Rect& rect,
                           uint32_t format, Colour colour, Rect* calcRect) {
    if (!font.IsValid()) return 0;
    TextLayout layout = LayoutText(font, text, rect, format);
    // Measuring comes before the target check, so it works on a canvas without a bitmap.
    if (format & DT_CALCRECT) {
        if (calcRect != nullptr) *calcRect = layout.extent;
        return layout.extent.Height();
    }
    if (target_ == nullptr || !target_->IsValid()) return layout.extent.Height();
    Rect clip = clip_;
    // DT_NOCLIP lifts the limit of the text rectangle only; the canvas clip still holds.
    if (!(format & DT_NOCLIP)) clip = rect.Offset(origin_.x, origin_.y).Intersect(clip_);
    if (!clip.IsEmpty()) {
        for (const TextLine& line : layout.lines) {
            // The layout is in the caller's coordinates, so the origin is added here, line by
            // line.
            DrawLine(font, line.text, line.x + origin_.x, line.y + origin_.y, colour, clip);
        }
    }
    if (calcRect != nullptr) *calcRect = layout.extent;
    return layout.extent.Height();
}

void BitmapCanvas::DrawLine(const Font& font, std::u16string_view line, int x, int y, Colour colour,
                            const Rect& clip) {
    if (line.empty()) return;
    RenderedLine glyphs = RenderLine(font, line);
    if (!glyphs.IsValid()) return;
    SDL_Surface* dst = target_->Surface();
    const uint32_t rgb = ToArgb(colour) & 0xFFFFFF;
    Rect area = Rect::FromSize(x, y, glyphs.width, glyphs.height).Intersect(clip);
    for (int py = area.top; py < area.bottom; ++py) {
        uint32_t* out = Row(dst, py);
        for (int px = area.left; px < area.right; ++px) {
            // Coverage is indexed from the line's own corner, not from the clipped area: with x =
            // 10 and a clip starting at 14, the first column read is 4.
            uint32_t a = glyphs.Coverage(px - x, py - y);
            if (a == 0) continue;
            out[px] = a == 255 ? (0xFF000000u | rgb) : Blend(out[px], rgb, a);
        }
    }
}

OffscreenCanvas::OffscreenCanvas(int width, int height, Colour fill) {
    Resize(width, height, fill);
}

bool OffscreenCanvas::Resize(int width, int height, Colour fill) {
    // A size that is not positive leaves the current bitmap in place.
    if (width <= 0 || height <= 0) return false;
    // For an unchanged size the pixels and the clip are kept and `fill` is not applied; a caller
    // that wants a clean surface must fill it.
    if (bitmap_.IsValid() && bitmap_.Width() == width && bitmap_.Height() == height) return true;
    bitmap_ = Bitmap(width, height, fill);
    // The limit and clip still describe the old size until this call; it also drops a clip set
    // earlier.
    Retarget(&bitmap_, {0, 0}, bitmap_.Bounds());
    return bitmap_.IsValid();
}

}  // namespace melodeck
