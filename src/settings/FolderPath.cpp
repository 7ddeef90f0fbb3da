#include "settings/FolderPath.h"

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

void CreateFolderWithParents(std::u16string_view devicePath) {
    const DeviceFileSystem& fs = DeviceFileSystem::Instance();
    for (std::size_t i = 1; i < devicePath.size(); ++i) {
        if (devicePath[i] == u'\\') fs.CreateFolder(devicePath.substr(0, i));
    }
    fs.CreateFolder(devicePath);
}

}  // namespace melodeck
