#include "platform/canvas/JpegDecoder.h"

#include <SDL.h>

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <climits>
#include <vector>

namespace melodeck {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool cutShort;  // the data ended before the picture: its rest would be grey
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings of damaged data stay off stderr; a picture cut short fails.
void OnMessage(j_common_ptr info, int level) {
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && error->base.msg_code == JWRN_JPEG_EOF) error->cutShort = true;
}

// The decompressor, destroyed on every way out (longjmp included: it owns no C++ object).
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Kept apart from the setjmp frame: C++ objects with destructors must not live there.
bool Run(Decompressor& d, std::span<const uint8_t> bytes, Size atLeast, int64_t maxPixels,
         SDL_Surface* volatile* out) {
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    d.info.mem->max_memory_to_use = kMaxJpegDecoderBytes;
    d.info.out_color_space = JCS_EXT_BGRA;  // ARGB8888 in memory order on little-endian
    d.info.scale_num = 1;
    d.info.scale_denom = 1;
    for (unsigned denom : {8u, 4u, 2u}) {
        if (d.info.image_width / denom >= static_cast<unsigned>(atLeast.width) &&
            d.info.image_height / denom >= static_cast<unsigned>(atLeast.height)) {
            d.info.scale_denom = denom;
            break;
        }
    }
    jpeg_calc_output_dimensions(&d.info);
    const int64_t pixels = int64_t{d.info.output_width} * d.info.output_height;
    if (pixels <= 0 || pixels > maxPixels || d.info.output_width > INT_MAX / 4) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(d.info.output_width),
                                                          static_cast<int>(d.info.output_height),
                                                          32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    *out = surface;  // freed by the caller on failure
    if (!jpeg_start_decompress(&d.info)) return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(d.info.output_scanline) * surface->pitch;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1 || d.error.cutShort) return false;
    }
    jpeg_finish_decompress(&d.info);
    return !d.error.cutShort;
}

}  // namespace

bool DecodeJpegScaled(std::span<const uint8_t> bytes, Size atLeast, int64_t maxPixels,
                      Bitmap* out) {
    if (!out || bytes.empty() || bytes.size() > ULONG_MAX) return false;
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "BGRA bytes are ARGB8888 words");
    Decompressor d;
    d.info.err = jpeg_std_error(&d.error.base);
    d.error.base.error_exit = OnError;
    d.error.base.emit_message = OnMessage;
    // Read after a longjmp: volatile.
    SDL_Surface* volatile surface = nullptr;
    bool ok = false;
    if (setjmp(d.error.jump) == 0) {
        jpeg_create_decompress(&d.info);
        ok = Run(d, bytes, atLeast, maxPixels, &surface);
    }
    if (!ok) {
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    *out = Bitmap::Adopt(surface);
    return out->IsValid();
}

}  // namespace melodeck
