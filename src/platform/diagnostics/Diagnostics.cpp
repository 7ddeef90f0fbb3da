/*
 * Formats printf-style messages into complete lines and writes them to stderr. Trace, Report and
 * ReportOnce each build the whole line through Format before Write sends it off in one call. Only
 * the trace switch and the set of texts already reported outlive a call.
 */
#include "platform/diagnostics/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace melodeck::diag {
namespace {

__attribute__((format(printf, 1, 0))) std::string Format(const char* format, va_list args) {
    va_list again;
    // The measuring pass uses up its argument list, so it works on a copy and leaves `args` for
    // the real pass.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (length < 0) return {};
    // One byte more for the terminating null that vsnprintf writes; the resize below drops it
    // again.
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(line.data(), line.size(), format, args);
    line.resize(static_cast<std::size_t>(length));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    line += '\n';
    return line;
}

void Write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

bool TraceEnabled() {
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
    Write(Format(format, args));
    va_end(args);
}

void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(Format(format, args));
    va_end(args);
}

bool ReportOnce(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = Format(format, args);
    va_end(args);
    static std::mutex mutex;
    static std::set<std::string> written;  // guarded by mutex
    {
        std::lock_guard lock(mutex);
        // The key is the finished text, so one format with two different file names is written
        // twice. The lock is released before writing.
        if (!written.insert(line).second) return false;
    }
    Write(line);
    return true;
}

}  // namespace melodeck::diag
