/*
 * Creates a folder path from the outermost parent inwards.
 */
#include "settings/FolderPath.h"

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

void CreateFolderWithParents(const DeviceFileSystem& files, std::u16string_view devicePath) {
    const DeviceFileSystem& fs = files;
    // Starting at 1 skips a leading backslash: "\A\B" creates "\A", then "\A\B".
    for (std::size_t i = 1; i < devicePath.size(); ++i) {
        if (devicePath[i] == u'\\') fs.CreateFolder(devicePath.substr(0, i));
    }
    fs.CreateFolder(devicePath);
}

}  // namespace melodeck
