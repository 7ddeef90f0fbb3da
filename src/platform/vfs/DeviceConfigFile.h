#pragma once
// The device layout's config file, one setting a line, '#' starts a comment:
//     device-root = DIR
//     mount = DEVICE=HOST        (repeatable)
//     cards-dir = DIR            (repeatable)
// Thread-safe (no shared state).
#include <string>
#include <vector>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

// Adds the file's settings to *options. False when the file cannot be read; lines that
// are not understood are skipped and described in *problems ("FILE:LINE: ...").
bool ReadDeviceConfigFile(const std::string& path, DeviceLayoutOptions* options,
                          std::vector<std::string>* problems);

}  // namespace melodeck
