// The image decoders on arbitrary bytes: a failure leaves the output alone, a success
// gives a valid bitmap whose every pixel can be read.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CoverImage.h"
#include "platform/canvas/ImageFile.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckDecoded(bool ok, const melodeck::Bitmap& bitmap) {
    if (!ok) {
        Check(bitmap.Width() == 1 && bitmap.Height() == 1);
        return;
    }
    Check(bitmap.IsValid() && bitmap.Width() > 0 && bitmap.Height() > 0);
    // Touch the corners: the pixels are really there.
    for (int y : {0, bitmap.Height() - 1}) {
        for (int x : {0, bitmap.Width() - 1}) (void)bitmap.GetPixel(x, y);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    const std::span<const uint8_t> bytes(data, size);
    // A 1x1 bitmap in front shows whether a failed decode left the output untouched.
    Bitmap bmp(1, 1);
    CheckDecoded(DecodeBitmap(bytes, &bmp), bmp);
    Bitmap any(1, 1);
    CheckDecoded(DecodeImage(bytes, &any), any);
    Bitmap cover(1, 1);
    const bool shown = DecodeCover(bytes, 24, &cover);
    CheckDecoded(shown, cover);
    Check(!shown || (cover.Width() == 24 && cover.Height() == 24));
    return 0;
}
