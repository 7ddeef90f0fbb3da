#pragma once
// Draws the trim dialog's controls from a trimmer skin with a sample selection.
#include <cstdint>
#include <string_view>

#include "platform/canvas/Canvas.h"

namespace melodeck {
class DeviceFileSystem;
}

namespace melodeck::preview {

// False when the skin cannot be read.
bool DrawTrimmer(const DeviceFileSystem& files, std::u16string_view devicePath, uint16_t languageId,
                 bool pressForward, Canvas& canvas);

}  // namespace melodeck::preview
