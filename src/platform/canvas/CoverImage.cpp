/*
 * Turns the bytes of a picture file into a square bitmap: the header is read first, then the
 * format picks the decoder, and ScaleToSquare crops and scales what it returns.
 */
#include "platform/canvas/CoverImage.h"

#include "platform/canvas/BitmapScaler.h"
#include "platform/canvas/ImageDimensions.h"
#include "platform/canvas/ImageFile.h"
#include "platform/canvas/JpegDecoder.h"

namespace melodeck {
namespace {

// What the reduced JPEG may still hold (the decoder keeps its own memory apart).
constexpr int64_t kMaxDecodedPixels = 4096 * 4096;

}  // namespace

bool DecodeCover(std::span<const uint8_t> bytes, int side, Bitmap* out) {
    ImageDimensions declared;
    if (!out || side <= 0 || !ReadImageDimensions(bytes, &declared) || declared.Pixels() == 0) {
        return false;
    }
    Bitmap picture;
    if (declared.format == ImageFormat::Jpeg) {
        // Two limits apply: the declared size is held to kMaxCoverJpegPixels, while the decoder
        // gets the lower kMaxDecodedPixels, 16,777,216, for its reduced picture.
        if (declared.Pixels() > kMaxCoverJpegPixels ||
            !DecodeJpegScaled(bytes, {side, side}, kMaxDecodedPixels, &picture)) {
            return false;
        }
    } else if (!DecodeImage(bytes, &picture)) {
        return false;
    }
    Bitmap square = ScaleToSquare(picture, side);
    if (!square.IsValid()) return false;
    *out = std::move(square);
    return true;
}

}  // namespace melodeck
