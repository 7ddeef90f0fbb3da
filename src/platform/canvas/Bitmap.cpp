/*
 * Owns one SDL surface and gives bounds-checked access to its pixels. Pixels are read and written
 * directly as 32-bit values, which relies on the surface being ARGB8888: the constructor creates
 * it that way and Adopt converts other formats. A null surface is the empty state, left by a bad
 * size, a failed allocation or a move, and the methods answer it with zero, false or no action.
 */
#include "platform/canvas/Bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <utility>

#include "platform/canvas/SdlImageInit.h"
#include "platform/diagnostics/Diagnostics.h"

namespace melodeck {
namespace {

uint32_t ToArgb(Colour c, uint8_t alpha) {
    return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(RedOf(c)) << 16) |
           (static_cast<uint32_t>(GreenOf(c)) << 8) | BlueOf(c);
}

uint32_t* Row(SDL_Surface* s, int y) {
    // The pitch counts bytes and may include padding, so the row offset is added before the cast
    // to 32-bit pixels.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

}  // namespace

Bitmap::Bitmap(int width, int height, Colour fill) {
    if (width <= 0 || height <= 0) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) {
        diag::Report("Bitmap::Bitmap: no surface %dx%d: %s", width, height, SDL_GetError());
        return;
    }
    SDL_FillRect(surface_, nullptr, ToArgb(fill, 255));
}

Bitmap::~Bitmap() {
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

// The source is left null, so its destructor frees nothing.
Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
    // Without this test a self-move would free the surface and then keep the dangling pointer.
    if (this != &other) {
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

int Bitmap::Width() const {
    return surface_ != nullptr ? surface_->w : 0;
}
int Bitmap::Height() const {
    return surface_ != nullptr ? surface_->h : 0;
}

Colour Bitmap::GetPixel(int x, int y) const {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    uint32_t p = Row(surface_, y)[x];
    // The casts keep the low byte: 0xFF102030 gives red 0x10, green 0x20 and blue 0x30.
    return Rgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
               static_cast<uint8_t>(p));
}

uint8_t Bitmap::GetAlpha(int x, int y) const {
    // Outside the bitmap the answer equals that of a fully transparent pixel; a caller that must
    // tell them apart checks Bounds.
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    return static_cast<uint8_t>(Row(surface_, y)[x] >> 24);
}

void Bitmap::SetPixel(int x, int y, Colour colour, uint8_t alpha) {
    if (surface_ == nullptr || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
    Row(surface_, y)[x] = ToArgb(colour, alpha);
}

// Stops at the first pixel that is not opaque, so a fully opaque bitmap costs a complete scan.
bool Bitmap::HasAlpha() const {
    if (surface_ == nullptr) return false;
    for (int y = 0; y < surface_->h; ++y) {
        const uint32_t* row = Row(surface_, y);
        for (int x = 0; x < surface_->w; ++x) {
            if ((row[x] >> 24) != 0xFF) return true;
        }
    }
    return false;
}

Bitmap Bitmap::Clone() const {
    if (surface_ == nullptr) return {};
    // A failed duplication arrives as null, which Adopt turns into an empty bitmap.
    return Adopt(SDL_DuplicateSurface(surface_));
}

bool Bitmap::SavePng(const std::string& hostPath) const {
    if (surface_ == nullptr) return false;
    EnsureSdlImage();
    if (IMG_SavePNG(surface_, hostPath.c_str()) != 0) {
        diag::Report("Bitmap::SavePng: %s: %s", hostPath.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

// Takes ownership: a matching surface is kept as it is, another is converted and then freed, even
// if the conversion fails.
Bitmap Bitmap::Adopt(SDL_Surface* surface) {
    Bitmap result;
    if (surface == nullptr) return result;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        result.surface_ = surface;
        return result;
    }
    result.surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    if (result.surface_ != nullptr) SDL_SetSurfaceBlendMode(result.surface_, SDL_BLENDMODE_NONE);
    return result;
}

}  // namespace melodeck
