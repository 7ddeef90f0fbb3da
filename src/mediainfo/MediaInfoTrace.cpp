/*
 * Formats one printf-style line and writes it to stderr when the environment switch is on.
 */
#include "mediainfo/MediaInfoTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace melodeck {
namespace {

bool Enabled() {
    // Initialised on the first call, once even with several threads; later changes to the variable
    // have no effect.
    static const bool enabled = [] {
        const char* value = std::getenv("MELODECK_DEBUG");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

}  // namespace

void MediaInfoTrace(const char* format, ...) {
    if (!Enabled()) return;
    char line[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters plus the terminating zero.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace melodeck
