/*
 * Stores picture bytes in a folder under a name computed from the bytes themselves, so equal
 * pictures share one file. Store first looks for a finished file, and only when there is none
 * makes the folders, writes a temporary file and renames it into place. Failures give an empty
 * path instead of an error.
 */
#include "platform/posix/CoverArtFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/posix/UniqueFd.h"

namespace melodeck::posix {
namespace {

uint64_t Fnv1a(std::span<const uint8_t> bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// Chosen by the leading bytes alone; each length is tested before the bytes are read, so very
// short input falls through to "img".
const char* Extension(std::span<const uint8_t> b) {
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return "jpg";
    if (b.size() >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "png";
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "bmp";
    return "img";
}

// Makes `path` and the folders above it.
bool MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b" once no
    // slash is found. Folders that exist already are accepted.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes; the loop goes on with the remainder.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string CoverArtFiles::DefaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only absolute paths count; a relative value is passed over like an unset one.
    if (cache && cache[0] == '/') return std::string(cache) + "/melodeck/covers";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/melodeck/covers";
    return {};
}

std::string CoverArtFiles::Store(std::span<const uint8_t> bytes) const {
    if (folder_.empty() || bytes.empty()) return {};
    char name[64];
    std::snprintf(name, sizeof name, "%016" PRIx64 "-%zu.%s", Fnv1a(bytes), bytes.size(),
                  Extension(bytes));
    const std::string path = folder_ + "/" + name;
    struct stat existing {};
    // The length must match as well, so a truncated file of this name is written anew.
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        static_cast<std::size_t>(existing.st_size) == bytes.size()) {
        return path;
    }
    if (!MakeFolders(folder_)) return {};
    static std::atomic<unsigned> serial{0};
    // Process id and counter keep simultaneous writers of the same picture apart, and O_EXCL
    // refuses a leftover of the same name.
    const std::string temporary =
        path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.valid()) return {};
    const bool written = WriteAll(fd.get(), bytes);
    fd.Reset();
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return {};
    }
    return path;
}

}  // namespace melodeck::posix
