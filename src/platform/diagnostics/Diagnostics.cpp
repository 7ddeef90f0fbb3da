/*
 * Formats printf-style messages into single lines on stderr. Trace and Report both pass their
 * arguments to Write, and Trace first asks TraceEnabled.
 */
#include "platform/diagnostics/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace melodeck::diag {
namespace {

__attribute__((format(printf, 1, 0))) void Write(const char* format, va_list args) {
    va_list again;
    // The measuring pass uses up its argument list, so it works on a copy and leaves `args` for
    // the real pass.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length < 0) return;
    // One extra byte for the terminator that vsnprintf writes; the resize below drops it again.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<std::size_t>(length));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

bool TraceEnabled() {
    // A static local is set once, even with several threads, so later changes to the variable have
    // no effect.
    static const bool enabled = [] {
        const char* value = std::getenv("MELODECK_DEBUG");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return enabled;
}

void Trace(const char* format, ...) {
    if (!TraceEnabled()) return;
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(format, args);
    va_end(args);
}

}  // namespace melodeck::diag
