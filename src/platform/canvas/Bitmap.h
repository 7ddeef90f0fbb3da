#pragma once
// An off-screen pixel surface: 32-bit pixels with an alpha channel. Image files load
// into it, canvases draw onto it, the window system composes the screen in one.
// Move-only; the pixels are freed on destruction.
//
// Threads: one thread at a time per bitmap; different bitmaps are independent.
#include <cstdint>
#include <string>

#include "platform/canvas/Geometry.h"

struct SDL_Surface;

namespace melodeck {

class Bitmap {
  public:
    Bitmap() = default;
    // A w x h bitmap filled with `fill` (opaque). Invalid when w or h is not positive or
    // the memory cannot be had.
    Bitmap(int width, int height, Colour fill = 0);
    ~Bitmap();
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(Bitmap&& other) noexcept;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool IsValid() const { return surface_ != nullptr; }
    explicit operator bool() const { return IsValid(); }
    int Width() const;
    int Height() const;
    Size GetSize() const { return {Width(), Height()}; }
    Rect Bounds() const { return {0, 0, Width(), Height()}; }

    // Out-of-range reads give 0; out-of-range writes are ignored.
    Colour GetPixel(int x, int y) const;
    uint8_t GetAlpha(int x, int y) const;
    void SetPixel(int x, int y, Colour colour, uint8_t alpha = 255);
    // True when some pixel is not fully opaque (a PNG with transparency).
    bool HasAlpha() const;
    Bitmap Clone() const;

    // Writes a PNG file at a host path. False when the bitmap is empty or the file
    // cannot be written.
    bool SavePng(const std::string& hostPath) const;

    // Platform layers only: the surface (SDL_PIXELFORMAT_ARGB8888) and adoption of
    // one (converted when its format differs; the argument is freed in every case).
    SDL_Surface* Surface() const { return surface_; }
    static Bitmap Adopt(SDL_Surface* surface);

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace melodeck
