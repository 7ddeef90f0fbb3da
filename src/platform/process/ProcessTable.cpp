/*
 * Reads the link the kernel keeps to a process's executable and cuts the mark it adds once that
 * file is gone from its path.
 */
#include "platform/process/ProcessTable.h"

#include <unistd.h>

#include <string_view>

namespace melodeck {

std::string ExecutablePath(pid_t pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length comes from its result.
    std::string path(buffer, static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

std::string OwnExecutablePath() {
    return ExecutablePath(getpid());
}

}  // namespace melodeck
