/*
 * Opens the lock file and takes an exclusive flock on it, either blocking or polling up to a time
 * limit.
 */
#include "platform/posix/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace melodeck::posix {

FileLock::FileLock(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (!fd_.valid()) return;
    while (::flock(fd_.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            // Closing may change errno, which the caller reads for the reason.
            const int saved = errno;
            fd_.Reset();
            errno = saved;
            return;
        }
    }
}

FileLock::FileLock(const std::string& path, int waitMs)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (!fd_.valid()) return;
    constexpr int kPollMs = 10;
    // Tries every 10 ms: with waitMs 25 it gives up once waited reaches 30, and with 0 after one
    // try.
    for (int waited = 0; ::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0;) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || waited >= waitMs) {
            const int saved = errno;
            fd_.Reset();
            errno = saved;
            return;
        }
        ::usleep(kPollMs * 1000);
        waited += kPollMs;
    }
}

}  // namespace melodeck::posix
