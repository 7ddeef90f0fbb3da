#pragma once
// The scan rule of the device: one folder and how the library walks it (the walk modes
// of the scanner: 0 skip the folder and everything below it, 1 files and subfolders,
// 2 subfolders only, 3 files only). Plain value type.
#include <cstdint>
#include <string>

namespace melodeck {

struct ScanRule {
    std::u16string folder;  // device path, at most 259 units
    int32_t walkMode = 1;

    bool operator==(const ScanRule&) const = default;
};

}  // namespace melodeck
