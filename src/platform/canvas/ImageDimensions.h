#pragma once
// The format and the width and height an image file declares in its header, read before
// decoding so that a few bytes that claim a huge picture are refused instead of
// allocated. Knows BMP, PNG and JPEG; other formats are not recognised. GIF is not: its
// decoder passes over broken frames and starts again at any later one, so no header
// tells the size it will allocate.
//
// Threads: any (pure functions).
#include <cstdint>
#include <span>

namespace melodeck {

enum class ImageFormat { Bmp, Png, Jpeg };

struct ImageDimensions {
    ImageFormat format = ImageFormat::Bmp;
    int64_t width = 0;
    int64_t height = 0;
    // Saturates instead of overflowing (PNG sizes go up to 2^32 - 1 each).
    int64_t Pixels() const {
        if (width <= 0 || height <= 0) return 0;
        return height > INT64_MAX / width ? INT64_MAX : width * height;
    }
};

// False when the format is not one of those above or the header is cut off before the
// size; *out is set only on success. Heights of top-down bitmaps come out positive.
bool ReadImageDimensions(std::span<const uint8_t> bytes, ImageDimensions* out);

}  // namespace melodeck
