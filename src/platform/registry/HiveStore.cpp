/*
 * Keeps each root's hive in a file of its own and holds no parsed Hive between calls, so writes by
 * other processes are seen at the next call. A read just parses the current file. A change runs
 * under the root's lock file from start to finish: sweep leftovers, read afresh, call the caller's
 * function, save a damaged original aside, write a temporary file, rename it over the hive. mutex_
 * guards the shared fields only and is not held during file work.
 */
#include "platform/registry/HiveStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/posix/FileLock.h"
#include "platform/posix/UniqueFd.h"
#include "platform/registry/HiveFile.h"
#include "platform/text/Text.h"

namespace melodeck {

namespace {

void Report(const std::string& message) {
    diag::Report("melodeck registry: %s", message.c_str());
}

// Call it straight after the failing system call: a later one, such as unlink, can overwrite
// errno, so failures are reported before the cleanup.
std::string Errno() {
    return std::strerror(errno);
}

bool ReadAll(int fd, std::string* out) {
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out->append(buf, static_cast<std::size_t>(n));
    }
}

// write may take fewer bytes than asked: if 4 of 10 go out, the view shrinks to the last 6. A
// result of 0 counts as failure, so the loop cannot spin without progress.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string HiveStore::DefaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is ignored, since it would tie the folder to the working
    // directory. With HOME=/home/user the fallback gives /home/user/.config/melodeck/registry.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        const passwd* pw = home && home[0] ? nullptr : ::getpwuid(::getuid());
        if (pw && pw->pw_dir) home = pw->pw_dir;
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    return base + "/melodeck/registry";
}

HiveStore::HiveStore() : folder_(DefaultFolder()) {}

bool HiveStore::EnsureFolder(const std::string& folder, std::string* error) {
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Each round creates one more level. Searching from pos + 1 skips the leading slash, so
        // /a/b gives /a and then, with pos at npos, the whole path.
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = "cannot create " + partial + ": " + Errno();
            return false;
        }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = folder + " is not a folder";
        return false;
    }
    return true;
}

bool HiveStore::SetFolder(const std::string& folder, std::string* error) {
    std::string resolved = folder.empty() ? DefaultFolder() : folder;
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    // The folder is created before folder_ changes, so a failure leaves the old folder in use.
    if (!EnsureFolder(resolved, error)) return false;
    std::lock_guard lock(mutex_);
    folder_ = resolved;
    // The new folder may hold leftovers of its own, so each hive is swept again at its next
    // change.
    swept_.reset();
    return true;
}

std::string HiveStore::Folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

std::string HiveStore::HiveFileName(RegRoot root) {
    return text::ToUtf8(RegRootName(root)) + ".reg";
}

std::string HiveStore::HivePath(RegRoot root) const {
    return Folder() + "/" + HiveFileName(root);
}

bool HiveStore::Load(const std::string& path, RegRoot root, Hive* hive, std::string* bytes,
                     bool* damaged) {
    *damaged = false;
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return true;
        Report("cannot read " + path + ": " + Errno());
        return false;
    }
    struct stat st {};
    ::fstat(fd.get(), &st);
    if (!ReadAll(fd.get(), bytes)) {
        Report("cannot read " + path + ": " + Errno());
        return false;
    }
    std::vector<std::string> problems;
    ParseHive(*bytes, root, hive, &problems);
    if (problems.empty()) return true;
    *damaged = true;
    // Inode, size and modification time stand for one version of the file: repeated reads of it
    // report the damage once, and a replaced file is reported anew.
    std::string identity = path + ":" + std::to_string(st.st_ino) + ":" +
                           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) +
                           "." + std::to_string(st.st_mtim.tv_nsec);
    {
        std::lock_guard lock(mutex_);
        if (!reported_.insert(identity).second) return true;
    }
    std::string message = path + " is damaged; its readable values are used, and the original" +
                          " is kept as " + path + ".damaged before it is next written:";
    for (const auto& p : problems) message += "\n    " + p;
    Report(message);
    return true;
}

bool HiveStore::KeepDamaged(const std::string& path, const std::string& bytes) {
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        // O_EXCL refuses an existing name, so earlier copies survive: the first is X.reg.damaged,
        // the next X.reg.damaged.2, up to 1000.
        posix::UniqueFd fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;
            Report("cannot keep the damaged " + path + " as " + aside + ": " + Errno());
            return false;
        }
        if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            Report("cannot keep the damaged " + path + " as " + aside + ": " + Errno());
            ::unlink(aside.c_str());
            return false;
        }
        Report("kept the damaged " + path + " as " + aside);
        return true;
    }
    Report("cannot keep the damaged " + path + ": too many .damaged copies");
    return false;
}

// Writers make their temporary file and rename it while they hold the hive's lock, so
// a temporary file found under the lock was left by a writer that was killed.
void HiveStore::RemoveStaleTemporaries(const std::string& folder, RegRoot root) {
    {
        std::lock_guard lock(mutex_);
        if (swept_[static_cast<std::size_t>(root)]) return;
        swept_[static_cast<std::size_t>(root)] = true;
    }
    // The prefix holds the root's name because only this root's lock is held; another hive's
    // temporary file may be in use right now.
    const std::string prefix = "." + HiveFileName(root) + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.starts_with(prefix) && file.ends_with(".tmp") && it->is_regular_file(ec)) {
            std::filesystem::remove(it->path(), ec);
        }
    }
}

// Load's result is not passed on, so a file that cannot be read gives an empty hive, just as a
// missing one does.
Hive HiveStore::Read(RegRoot root) {
    Hive hive;
    std::string bytes;
    bool damaged = false;
    Load(HivePath(root), root, &hive, &bytes, &damaged);
    return hive;
}

bool HiveStore::Modify(RegRoot root, const Change& change) {
    std::string folder = Folder();
    std::string error;
    if (!EnsureFolder(folder, &error)) {
        Report("cannot write the registry: " + error);
        return false;
    }
    std::string name = HiveFileName(root);
    std::string path = folder + "/" + name;
    const std::string lockPath = folder + "/" + text::ToUtf8(RegRootName(root)) + ".lock";
    // The lock sits on a separate file because the rename below puts a new inode at the hive's
    // path, and a lock on the old inode would no longer keep writers apart.
    posix::FileLock lock(lockPath);
    if (!lock.held()) {
        Report("cannot lock " + lockPath + ": " + Errno());
        return false;
    }
    RemoveStaleTemporaries(folder, root);
    Hive hive;
    std::string bytes;
    bool damaged = false;
    // A file that exists but cannot be read is never replaced: its values would be lost.
    if (!Load(path, root, &hive, &bytes, &damaged)) return false;
    bool changed = false;
    // A false from change drops the edited copy. If changed stays false the call succeeds without
    // writing, and even a damaged file is left as it is.
    if (!change(hive, &changed)) return false;
    if (!changed) return true;
    if (damaged && !KeepDamaged(path, bytes)) return false;

    // The temporary file is in the same folder because rename is atomic only within one file
    // system. Threads of this process would share the pid-based name, but the lock lets one in at
    // a time.
    std::string temp = folder + "/." + name + "." + std::to_string(::getpid()) + ".tmp";
    posix::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        Report("cannot write " + path + ": " + Errno());
        return false;
    }
    if (!WriteAll(fd.get(), FormatHive(hive, root))) {
        Report("cannot write " + path + ": " + Errno());
        ::unlink(temp.c_str());
        return false;
    }
    fd.Reset();
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Report("cannot replace " + path + ": " + Errno());
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace melodeck
