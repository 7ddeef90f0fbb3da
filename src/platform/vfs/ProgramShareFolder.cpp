#include "platform/vfs/ProgramShareFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

// Set by the build: the source tree's assets, and the share folder relative to the
// installed bin folder.
#ifndef MELODECK_ASSETS_DIR
#define MELODECK_ASSETS_DIR "/usr/share/melodeck"
#endif
#ifndef MELODECK_SHARE_FROM_BIN
#define MELODECK_SHARE_FROM_BIN "../share/melodeck"
#endif

namespace melodeck {

std::string ProgramShareFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        const std::filesystem::path exe(std::string(buffer, static_cast<std::size_t>(n)));
        const std::filesystem::path share =
            (exe.parent_path() / MELODECK_SHARE_FROM_BIN).lexically_normal();
        // The portrait skin marks a complete share folder, not one that merely exists.
        std::error_code error;
        if (std::filesystem::is_regular_file(share / "mm_skin.xml", error)) return share.string();
    }
    return MELODECK_ASSETS_DIR;
}

}  // namespace melodeck
