/*
 * Appends a text line per reported present to a file opened once at construction and held until
 * destruction.
 */
#include "platform/window/PresentLog.h"

#include <time.h>

#include <cstdlib>

namespace melodeck {

PresentLog::PresentLog() {
    const char* path = std::getenv("MELODECK_PRESENT_LOG");
    // An unset or empty variable and a failed open all leave file_ null, which turns Note into an
    // early return.
    if (path != nullptr && *path != '\0') file_ = std::fopen(path, "a");
}

PresentLog::~PresentLog() {
    if (file_ != nullptr) std::fclose(file_);
}

void PresentLog::Note(const std::vector<Rect>& shown) {
    if (file_ == nullptr) return;
    long long pixels = 0;
    // The areas are summed in 64 bits and overlaps count twice: 100x50 plus 10x10 gives 5100.
    for (const Rect& r : shown) pixels += static_cast<long long>(r.Width()) * r.Height();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(file_, "%lld %lld %zu",
                 static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000, pixels,
                 shown.size());
    for (const Rect& r : shown)
        std::fprintf(file_, " %d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    std::fputc('\n', file_);
    std::fflush(file_);
}

}  // namespace melodeck
