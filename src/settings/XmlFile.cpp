// Reading the skin description through the device file system; kept apart from the
// parser so that the parser (and its fuzz target) needs no file layer.
#include <cstdio>
#include <string>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "settings/XmlParser.h"

namespace melodeck {

int ParseXmlFile(const DeviceFileSystem& files, std::u16string_view devicePath,
                 std::unique_ptr<XmlElement>* root) {
    if (!root) return 0;
    root->reset();
    DeviceFile file = files.Open(devicePath, OpenMode::Read);
    if (!file) {
        diag::Report("ParseXmlFile: cannot open %s", text::ToUtf8(devicePath).c_str());
        return 0;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        int64_t n = file.Read(buffer, sizeof buffer);
        if (n < 0) {
            diag::Report("ParseXmlFile: cannot read %s", text::ToUtf8(devicePath).c_str());
            return 0;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (!ParseXmlBuffer(bytes, root)) {
        diag::Report("ParseXmlFile: %s is not a document this reader accepts",
                     text::ToUtf8(devicePath).c_str());
        return 0;
    }
    return 1;
}

}  // namespace melodeck
