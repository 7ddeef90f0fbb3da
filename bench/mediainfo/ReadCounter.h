#pragma once
// The bytes this process has read with read calls so far, as the kernel counts them
// ("rchar" of /proc/self/io); -1 when the kernel does not tell. Both sides of the tag
// benchmark count their reads with it.
#include <cstdint>
#include <cstdio>

namespace bench {

inline int64_t BytesRead() {
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    long long value = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io)) {
        if (std::sscanf(line, "rchar: %lld", &value) == 1) break;
    }
    std::fclose(io);
    return value;
}

}  // namespace bench
