/*
 * Creates a folder if needed, then checks what really lies at the path, whether new or old.
 */
#include "platform/posix/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace melodeck::posix {

bool EnsurePrivateFolder(const std::string& path, std::string* why) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = std::string("cannot be created: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat looks at a link itself, where stat would report the folder behind it.
    if (::lstat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid()) {
        *why = "it belongs to another user";
        return false;
    }
    // Masks the group and other bits: 0750 leaves 050 and is refused, 0700 leaves 0.
    if ((st.st_mode & 077) != 0) {
        *why = "others have access to it";
        return false;
    }
    return true;
}

}  // namespace melodeck::posix
