#include "platform/canvas/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdio>
#include <vector>

#include "platform/canvas/ImageDimensions.h"
#include "platform/canvas/SdlImageInit.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Image files of a skin are small; anything beyond this is refused rather than read.
constexpr int64_t kMaxImageFileBytes = 64 * 1024 * 1024;
// Likewise a picture of more pixels than this (64 MiB decoded) is refused before the
// decoder allocates it: a header of a few bytes can claim gigabytes. Only formats whose
// size can be read first (BMP, PNG, JPEG) are decoded at all.
constexpr int64_t kMaxImagePixels = 4096 * 4096;

bool ReadDeviceFile(const DeviceFileSystem& files, std::u16string_view devicePath,
                    std::vector<uint8_t>* bytes) {
    DeviceFile file = files.Open(devicePath, OpenMode::Read);
    if (!file) return false;
    int64_t size = file.Size();
    if (size <= 0 || size > kMaxImageFileBytes) return false;
    bytes->resize(static_cast<std::size_t>(size));
    int64_t got = 0;
    while (got < size) {
        int64_t n = file.Read(bytes->data() + got, static_cast<std::size_t>(size - got));
        if (n <= 0) return false;
        got += n;
    }
    return true;
}

bool Decode(std::span<const uint8_t> bytes, bool bmpOnly, Bitmap* out) {
    if (out == nullptr || bytes.empty() || bytes.size() > INT_MAX) return false;
    ImageDimensions declared;
    if (!ReadImageDimensions(bytes, &declared) || declared.Pixels() == 0 ||
        declared.Pixels() > kMaxImagePixels) {
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return false;
    SDL_Surface* surface = nullptr;
    if (declared.format == ImageFormat::Bmp) {
        surface = SDL_LoadBMP_RW(stream, 1);
    } else if (bmpOnly) {
        SDL_RWclose(stream);
    } else {
        // The loader of the format found, not the general guess: that would try other
        // formats (whose size was never checked) on a damaged file.
        EnsureSdlImage();
        switch (declared.format) {
            case ImageFormat::Png:
                surface = IMG_LoadPNG_RW(stream);
                break;
            case ImageFormat::Jpeg:
                surface = IMG_LoadJPG_RW(stream);
                break;
            case ImageFormat::Bmp:
                break;
        }
        SDL_RWclose(stream);
    }
    if (surface == nullptr) return false;
    Bitmap bitmap = Bitmap::Adopt(surface);
    if (!bitmap.IsValid() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return false;
    // A 32-bit bitmap file whose fourth byte is all zero has no alpha channel: opaque.
    if (declared.format == ImageFormat::Bmp && bitmap.HasAlpha()) {
        bool anyAlpha = false;
        for (int y = 0; y < bitmap.Height() && !anyAlpha; ++y) {
            for (int x = 0; x < bitmap.Width() && !anyAlpha; ++x)
                anyAlpha = bitmap.GetAlpha(x, y) != 0;
        }
        if (!anyAlpha) {
            for (int y = 0; y < bitmap.Height(); ++y) {
                for (int x = 0; x < bitmap.Width(); ++x)
                    bitmap.SetPixel(x, y, bitmap.GetPixel(x, y));
            }
        }
    }
    *out = std::move(bitmap);
    return true;
}

bool LoadFile(const DeviceFileSystem& files, std::u16string_view devicePath, bool bmpOnly,
              Bitmap* out) {
    std::vector<uint8_t> bytes;
    if (!ReadDeviceFile(files, devicePath, &bytes)) return false;
    if (!Decode(bytes, bmpOnly, out)) {
        diag::Report("LoadImageFile: not a readable image: %s", text::ToUtf8(devicePath).c_str());
        return false;
    }
    return true;
}

}  // namespace

bool LoadBitmapFile(const DeviceFileSystem& files, std::u16string_view devicePath, Bitmap* out) {
    return LoadFile(files, devicePath, true, out);
}

bool LoadImageFile(const DeviceFileSystem& files, std::u16string_view devicePath, Bitmap* out) {
    return LoadFile(files, devicePath, false, out);
}

bool DecodeBitmap(std::span<const uint8_t> bytes, Bitmap* out) {
    return Decode(bytes, true, out);
}

bool DecodeImage(std::span<const uint8_t> bytes, Bitmap* out) {
    return Decode(bytes, false, out);
}

}  // namespace melodeck
