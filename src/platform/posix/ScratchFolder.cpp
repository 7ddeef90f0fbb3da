#include "platform/posix/ScratchFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace melodeck::posix {
namespace {

constexpr char kLockName[] = "/.owner";

std::string TemporaryFolder() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : folder.string();
}

// True when `folder` is a real folder of this user whose owner lock is free; the lock
// is then held in `held` so that no one takes the folder over while it is removed.
bool IsStale(const std::string& folder, UniqueFd* held) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        return false;
    }
    UniqueFd lock(::open((folder + kLockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!lock.valid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return false;
    *held = std::move(lock);
    return true;
}

}  // namespace

int ScratchFolder::RemoveStale(const std::string& prefix, const std::string& parent) {
    const std::string start = prefix + "-";
    std::vector<std::string> stale;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, start.size(), start) == 0) stale.push_back(entry.path().string());
    }
    int removed = 0;
    for (const std::string& folder : stale) {
        UniqueFd lock;
        if (!IsStale(folder, &lock)) continue;
        std::filesystem::remove_all(folder, ec);  // does not follow links inside
        if (!ec) ++removed;
    }
    return removed;
}

ScratchFolder::ScratchFolder(const std::string& prefix, const std::string& parent) {
    const std::string where = parent.empty() ? TemporaryFolder() : parent;
    RemoveStale(prefix, where);
    std::string pattern = where + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return;  // mkdtemp makes it 0700
    // The lock is taken under another name and then renamed into place, so the lock
    // file never exists unlocked while this process lives.
    const std::string lockPath = pattern + kLockName;
    const std::string newLock = lockPath + ".new";
    UniqueFd lock(
        ::open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid() || ::flock(lock.get(), LOCK_EX) != 0 ||
        ::rename(newLock.c_str(), lockPath.c_str()) != 0) {
        const int saved = errno;
        std::error_code ec;
        std::filesystem::remove_all(pattern, ec);
        errno = saved;
        return;
    }
    path_ = std::move(pattern);
    lock_ = std::move(lock);
}

ScratchFolder::~ScratchFolder() {
    Remove();
}

ScratchFolder::ScratchFolder(ScratchFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)) {}

ScratchFolder& ScratchFolder::operator=(ScratchFolder&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
        lock_ = std::move(other.lock_);
    }
    return *this;
}

void ScratchFolder::Remove() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    path_.clear();
    lock_.Reset();
}

}  // namespace melodeck::posix
