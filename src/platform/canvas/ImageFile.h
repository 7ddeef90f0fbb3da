#pragma once
// Image files by device path. Bitmaps (BMP) load as device-independent bitmaps; PNG
// and JPEG through the general loader (BMP too). Anything else, and anything that
// is not a readable image, gives a failure result, never a crash; so do files over
// 64 MiB and pictures of no pixels or of more than 4096 x 4096: the size a header
// declares is checked before the decoder allocates it.
//
// Threads: any.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/canvas/Bitmap.h"

namespace melodeck {

class DeviceFileSystem;

// Nonzero on success; *out is replaced only then.
// BMP only:
bool LoadBitmapFile(const DeviceFileSystem& files, std::u16string_view devicePath, Bitmap* out);
// Any format, BMP included:
bool LoadImageFile(const DeviceFileSystem& files, std::u16string_view devicePath, Bitmap* out);
// The same from bytes in memory.
bool DecodeBitmap(std::span<const uint8_t> bytes, Bitmap* out);
bool DecodeImage(std::span<const uint8_t> bytes, Bitmap* out);

}  // namespace melodeck
