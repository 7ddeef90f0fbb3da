/*
 * Wraps one host file descriptor that a DeviceFile owns alone, with -1 for no file. Read, Write,
 * Seek and Tell share the descriptor's position, while ReadAt brings its own offset and leaves
 * that position alone. CopyFrom writes at this file's position but reads the source at a given
 * offset. Without an open file the operations report failure, or no bytes copied, before any
 * system call.
 */
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

// The source is left with -1, so its destructor does not close the descriptor taken over here.
DeviceFile::DeviceFile(DeviceFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), openedSize_(std::exchange(other.openedSize_, -1)) {}

DeviceFile& DeviceFile::operator=(DeviceFile&& other) noexcept {
    // Assigning to itself would otherwise close the descriptor it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        openedSize_ = std::exchange(other.openedSize_, -1);
    }
    return *this;
}

DeviceFile::~DeviceFile() {
    Close();
}

namespace {

// Calls `read(done)` for the bytes after the first `done` until all `bytes` are in or
// the file ends; a failure after some bytes gives those.
template <typename ReadCall>
int64_t ReadFully(std::size_t bytes, ReadCall read) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = read(done);
        if (n < 0 && errno == EINTR) continue;
        // If 60 of 100 bytes are in when a call fails, the result is 60, so a short count can mean
        // an error as well as the end.
        if (n < 0) return done ? static_cast<int64_t>(done) : -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(done);
}

}  // namespace

int64_t DeviceFile::Read(void* buffer, std::size_t bytes) {
    if (fd_ < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    return ReadFully(bytes,
                     [&](std::size_t done) { return ::read(fd_, out + done, bytes - done); });
}

int64_t DeviceFile::ReadAt(int64_t offset, void* buffer, std::size_t bytes) {
    if (fd_ < 0 || offset < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    return ReadFully(bytes, [&](std::size_t done) {
        return ::pread(fd_, out + done, bytes - done, offset + static_cast<off_t>(done));
    });
}

void DeviceFile::AdviseScatteredReads() {
    // Offset 0 with length 0 covers the whole file. This is a hint, so its result is ignored.
    if (fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_RANDOM);
}

int64_t DeviceFile::Write(const void* buffer, std::size_t bytes) {
    if (fd_ < 0) return -1;
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < bytes) {
        ssize_t n = ::write(fd_, in + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        // Unlike a read, a partial write counts as failure, though the bytes already written stay
        // in the file.
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(done);
}

int64_t DeviceFile::Seek(int64_t offset, SeekOrigin origin) {
    if (fd_ < 0) return -1;
    const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    return ::lseek(fd_, offset, whence);
}

int64_t DeviceFile::Tell() {
    return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
}

int64_t DeviceFile::Size() {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool DeviceFile::Truncate(int64_t size) {
    // The position does not move: a write after shrinking below it leaves a gap that reads as
    // zeros.
    return fd_ >= 0 && ::ftruncate(fd_, size) == 0;
}

int64_t DeviceFile::CopyFrom(const DeviceFile& source, int64_t offset, int64_t bytes) {
    if (fd_ < 0 || source.fd_ < 0 || offset < 0) return 0;
    // copy_file_range copies on the server for network file systems and shares blocks
    // where the file system can; between file systems it is refused, and sendfile
    // copies from the page cache instead.
    bool bySendfile = false;
    off_t from = offset;
    int64_t done = 0;
    while (done < bytes) {
        // Both calls advance `from` themselves, so only the remaining count is worked out here, at
        // most 1 GiB a call.
        const auto want = static_cast<std::size_t>(std::min<int64_t>(bytes - done, 1 << 30));
        const ssize_t n = bySendfile ? ::sendfile(fd_, source.fd_, &from, want)
                                     : ::copy_file_range(source.fd_, &from, fd_, nullptr, want, 0);
        if (n < 0 && errno == EINTR) continue;
        // Falls back only before the first byte is copied. A later failure ends the loop, and the
        // caller sees fewer bytes than it asked for.
        if (n < 0 && !bySendfile && done == 0) {
            bySendfile = true;
            continue;
        }
        if (n <= 0) break;
        done += n;
    }
    return done;
}

bool DeviceFile::Flush() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

void DeviceFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close, or the destructor after one, do nothing instead of closing a reused
    // descriptor number.
    fd_ = -1;
}

}  // namespace melodeck
