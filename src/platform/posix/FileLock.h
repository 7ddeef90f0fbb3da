#pragma once
// An exclusive advisory lock (flock) on a file, held while the object lives. The file
// is opened read-write and created with mode 0600 when missing; a symbolic link in its
// place is refused (O_NOFOLLOW), so a lock never writes through a link planted by
// someone else. fd() stays usable for reading and writing the locked file itself.
//
// Threads: one owner. flock locks belong to the open file, so two objects of one
// process exclude each other as two processes do.
#include <string>

#include "platform/posix/UniqueFd.h"

namespace melodeck::posix {

class FileLock {
  public:
    FileLock() = default;
    // Blocks until the lock is held; held() is false (errno says why) when the file
    // cannot be opened or locked.
    explicit FileLock(const std::string& path);
    // Waits at most `waitMs` milliseconds; held() is false with errno EWOULDBLOCK when
    // another holder kept the lock that long.
    FileLock(const std::string& path, int waitMs);
    FileLock(FileLock&&) noexcept = default;
    FileLock& operator=(FileLock&&) noexcept = default;

    bool held() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }

  private:
    UniqueFd fd_;  // closing it releases the lock
};

}  // namespace melodeck::posix
