#pragma once
// The trim dialog's controls from a trimmer skin with a sample selection, over the
// toolkit's soft-key bar.
#include <cstdint>
#include <string_view>

#include "platform/canvas/Bitmap.h"

namespace melodeck {
class DeviceFileSystem;
}

namespace melodeck::preview {

// False when the skin cannot be read.
bool RenderTrimmer(const DeviceFileSystem& files, std::u16string_view devicePath,
                   uint16_t languageId, bool pressForward, bool landscape, Bitmap* shot);

}  // namespace melodeck::preview
