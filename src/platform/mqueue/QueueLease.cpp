/*
 * Takes, shares and finally reclaims an flock on one file, with first_ telling whether Take got it
 * exclusively at once.
 */
#include "platform/mqueue/QueueLease.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace melodeck {
namespace {

bool Lock(int fd, int operation) {
    // A signal can cut a wait for the lock short, which is not a refusal.
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

}  // namespace

bool QueueLease::Take(const std::string& path, std::string* error) {
    posix::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        if (error) *error = path + " is not a file of this user's";
        return false;
    }
    // A refused exclusive try means that somebody holds the file; the shared lock then waits while
    // a holder is exclusive.
    first_ = Lock(fd.get(), LOCK_EX | LOCK_NB);
    if (!first_ && !Lock(fd.get(), LOCK_SH)) {
        if (error) *error = "cannot lock " + path + ": " + std::strerror(errno);
        return false;
    }
    fd_ = std::move(fd);
    return true;
}

void QueueLease::Share() {
    // Locking the same descriptor again converts the lock it has, so no unlock is needed first.
    if (fd_.valid() && first_) Lock(fd_.get(), LOCK_SH);
    first_ = false;
}

bool QueueLease::TakeLast() {
    return fd_.valid() && Lock(fd_.get(), LOCK_EX | LOCK_NB);
}

}  // namespace melodeck
