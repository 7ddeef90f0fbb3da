#pragma once
// Creating a device folder with every missing parent. Errors are ignored: an existing
// folder is the normal case, and whoever uses the folder finds out if it is missing.
// Threads: any thread.
#include <string_view>

namespace melodeck {

class DeviceFileSystem;

// Walks the path from its second unit on; at every "\" creates the folder named by the
// text before it, then creates the full path. A path shorter than two units is created
// directly.
void CreateFolderWithParents(const DeviceFileSystem& files, std::u16string_view devicePath);

}  // namespace melodeck
