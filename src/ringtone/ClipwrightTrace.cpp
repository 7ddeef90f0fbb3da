#include "ringtone/ClipwrightTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace melodeck {

bool ClipwrightTraceEnabled() {
    // The one place that decides whether the debug output is on.
    static const bool enabled = [] {
        const char* value = std::getenv("MELODECK_DEBUG");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

void ClipwrightTrace(const char* format, ...) {
    if (!ClipwrightTraceEnabled()) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, stderr);
}

}  // namespace melodeck
