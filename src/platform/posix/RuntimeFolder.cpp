/*
 * Picks the runtime folder from the environment, or else a per-user folder that must pass the
 * privacy check; callers have to handle an empty result.
 */
#include "platform/posix/RuntimeFolder.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/posix/PrivateFolder.h"

namespace melodeck {

std::string DefaultRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    // A variable set to nothing counts as unset.
    if (xdg != nullptr && *xdg != '\0') return xdg;
    std::string fallback = "/tmp/melodeck-" + std::to_string(getuid());
    std::string why;
    if (posix::EnsurePrivateFolder(fallback, &why)) return fallback;
    diag::Report(
        "melodeck: %s is not used as the runtime folder (%s); windows are not "
        "shared with other programs",
        fallback.c_str(), why.c_str());
    return {};
}

}  // namespace melodeck
