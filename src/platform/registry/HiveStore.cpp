/*
 * Keeps each registry root in a text file that is replaced as a whole, with an optional second
 * file per root for volatile keys. Readers go through Load and lay the volatile hive over the
 * stored one without a lock. Writers go through ModifyIn, which locks, loads afresh, runs the
 * caller's change and renames a new file into place. Load serves both, and its false result keeps
 * a writer from replacing content it could not read. mutex_ guards the fields only and is released
 * before any file work, so operations run on copies of the folder paths.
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
#include "platform/posix/RuntimeFolder.h"
#include "platform/posix/UniqueFd.h"
#include "platform/registry/HiveFile.h"
#include "platform/text/Text.h"

namespace melodeck {

namespace {

void Report(const std::string& message) {
    diag::Report("melodeck registry: %s", message.c_str());
}

// Must run before any other call that may change errno, which is why the failure paths below
// report first and unlink afterwards.
std::string Errno() {
    return std::strerror(errno);
}

// Reads at most `limit` + 1 bytes, so that a file that grew past the limit after its
// size was looked at still shows as too large.
bool ReadAll(int fd, std::size_t limit, std::string* out) {
    char buf[16384];
    // At exactly `limit` bytes the loop reads once more, which tells a file that ends there from
    // one that goes on. The last read may add up to a whole buffer beyond the limit.
    while (out->size() <= limit) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out->append(buf, static_cast<std::size_t>(n));
    }
    // Also true for a file that is too long; the caller must compare the size with the limit.
    return true;
}

// Names one version of a file, so that a report is made once per version.
std::string Identity(const std::string& path, const struct stat& st) {
    // A file renamed over the hive normally has another inode, and an edit in place changes the
    // size or the time, so either is reported anew.
    return path + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

constexpr std::size_t kProblemsShown = 5;

bool WriteAll(int fd, std::string_view bytes) {
    // write may take only a part: of 10000 bytes it may accept 4096, and the next round offers the
    // remaining 5904.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure, since retrying without progress could loop without end.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string HiveStore::DefaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An unset, empty or relative XDG_CONFIG_HOME falls through to the home folder; a relative one
    // would make the registry depend on the working directory.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        // The user database is asked only when HOME is unset or empty; otherwise pw stays null and
        // HOME is kept. With neither, the base becomes /tmp/.config.
        const passwd* pw = home && home[0] ? nullptr : ::getpwuid(::getuid());
        if (pw && pw->pw_dir) home = pw->pw_dir;
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    return base + "/melodeck/registry";
}

std::string HiveStore::DefaultVolatileFolder(const std::string& storedFolder) {
    const std::string runtime = DefaultRuntimeFolder();
    if (runtime.empty()) return {};
    uint64_t hash = 14695981039346656037ull;  // FNV-1a: stable across runs and builds
    // The path is hashed as spelled, so "/a" and "/a/" would give two volatile folders for one
    // stored folder.
    for (unsigned char c : storedFolder) hash = (hash ^ c) * 1099511628211ull;
    // The fixed text takes 19 characters and the hash 16, so 36 of the 40 bytes are used with the
    // terminating zero.
    char name[40];
    std::snprintf(name, sizeof name, "/melodeck/registry-%016llx",
                  static_cast<unsigned long long>(hash));
    return runtime + name;
}

// volatileFolder_ is computed from folder_, so folder_ must stay declared before it in the class.
// Nothing is created on disk yet.
HiveStore::HiveStore()
    : folder_(DefaultFolder()), volatileFolder_(DefaultVolatileFolder(folder_)) {}

bool HiveStore::EnsureFolder(const std::string& folder, std::string* error) {
    // The common case costs one stat, not a failing mkdir per name of the path.
    struct stat existing {};
    if (::stat(folder.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return true;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 skips the leading slash: "/a/b" gives "/a", then find returns npos
        // and substr yields the whole "/a/b", which ends the loop.
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        // Only an empty `folder` gets here with an empty prefix; the stat after the loop then
        // turns it into an error.
        if (partial.empty()) continue;
        // EEXIST is the normal result for the upper folders and also covers another process
        // creating the same folder at this moment.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = "cannot create " + partial + ": " + Errno();
            return false;
        }
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the final path is checked
    // to be a folder.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = folder + " is not a folder";
        return false;
    }
    return true;
}

bool HiveStore::SetFolder(const std::string& folder, const std::string& volatileFolder,
                          std::string* error) {
    // Drops trailing slashes but keeps a lone "/": "/data//" becomes "/data".
    auto resolve = [](std::string path) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    };
    const std::string stored = resolve(folder.empty() ? DefaultFolder() : folder);
    const std::string runtime = resolve(volatileFolder);
    // Both folders are made before the fields are touched, so a failure leaves the previous pair
    // in force.
    if (!EnsureFolder(stored, error)) return false;
    if (!runtime.empty() && !EnsureFolder(runtime, error)) return false;
    std::lock_guard lock(mutex_);
    folder_ = stored;
    volatileFolder_ = runtime;
    // The new folders may hold leftovers of their own, so each hive is swept again at its next
    // write.
    for (auto& swept : swept_) swept.reset();
    return true;
}

bool HiveStore::EnsureFolders(std::string* error) {
    const std::string runtime = VolatileFolder();
    return EnsureFolder(Folder(), error) && (runtime.empty() || EnsureFolder(runtime, error));
}

std::string HiveStore::Folder() const {
    // The copy is made under the lock, so the caller can go on using it while another thread runs
    // SetFolder.
    std::lock_guard lock(mutex_);
    return folder_;
}

std::string HiveStore::VolatileFolder() const {
    std::lock_guard lock(mutex_);
    return volatileFolder_;
}

std::string HiveStore::HiveFileName(RegRoot root) {
    return text::ToUtf8(RegRootName(root)) + ".reg";
}

std::string HiveStore::HivePath(RegRoot root) const {
    return Folder() + "/" + HiveFileName(root);
}

void HiveStore::ReportOncePerVersion(const std::string& identity, const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        // insert tells in one step whether the identity is new, so of two threads that meet the
        // same version only one reports it. The report itself is made after the lock is released.
        if (!reported_.insert(identity).second) return;
    }
    Report(message);
}

// True lets a writer go on: a missing file gives an empty hive, a damaged one whatever could be
// parsed. False means the content is unknown; *hive is then as the caller passed it, since parsing
// comes last.
bool HiveStore::Load(const std::string& path, RegRoot root, Hive* hive, std::string* bytes,
                     bool* damaged) {
    *damaged = false;
    // Non-blocking, so that a FIFO or a device put in the hive's place cannot hang the
    // open; only a regular file is read.
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return true;
        diag::ReportOnce("melodeck registry: cannot read %s: %s", path.c_str(), Errno().c_str());
        return false;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read
    // even if a writer renames another into place.
    if (::fstat(fd.get(), &st) != 0) {
        diag::ReportOnce("melodeck registry: cannot read %s: %s", path.c_str(), Errno().c_str());
        return false;
    }
    const std::string identity = Identity(path, st);
    if (!S_ISREG(st.st_mode)) {
        ReportOncePerVersion(identity,
                             path + " is not a regular file; it is neither read nor replaced");
        return false;
    }
    // The size test spares reading a huge file; the test after ReadAll catches one that grew
    // since. A file of exactly the limit is accepted.
    bool tooLarge = st.st_size > static_cast<off_t>(kMaxHiveFileBytes);
    if (!tooLarge) {
        if (!ReadAll(fd.get(), kMaxHiveFileBytes, bytes)) {
            ReportOncePerVersion(identity, "cannot read " + path + ": " + Errno());
            return false;
        }
        tooLarge = bytes->size() > kMaxHiveFileBytes;
    }
    if (tooLarge) {
        ReportOncePerVersion(identity, path + " is larger than the " +
                                           std::to_string(kMaxHiveFileBytes >> 20) +
                                           " MiB a hive may hold; it is neither read nor replaced");
        return false;
    }
    std::vector<std::string> problems;
    ParseHive(*bytes, root, hive, &problems);
    if (problems.empty()) return true;
    *damaged = true;
    std::string message = path + " is damaged; its readable values are used, and the original" +
                          " is kept as " + path + ".damaged before it is next written:";
    // With 8 problems, 5 are listed and the line below adds "and 3 more".
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
        message += "\n    " + problems[i];
    }
    if (problems.size() > kProblemsShown) {
        message += "\n    and " + std::to_string(problems.size() - kProblemsShown) +
                   " more unreadable lines";
    }
    ReportOncePerVersion(identity, message);
    return true;
}

// Saves the bytes that Load parsed rather than reading the file again, so the copy matches what
// the hive was built from.
bool HiveStore::KeepDamaged(const std::string& path, const std::string& bytes) {
    for (int n = 1; n <= 1000; ++n) {
        // The names run .damaged, .damaged.2, .damaged.3 and so on up to .damaged.1000.
        std::string aside = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        // O_EXCL makes an existing copy fail with EEXIST instead of being overwritten, and the
        // loop tries the next number.
        posix::UniqueFd fd(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd.valid()) {
            if (errno == EEXIST) continue;
            Report("cannot keep the damaged " + path + " as " + aside + ": " + Errno());
            return false;
        }
        // The copy is synced before success is returned, because the caller then replaces the
        // original.
        if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
            Report("cannot keep the damaged " + path + " as " + aside + ": " + Errno());
            ::unlink(aside.c_str());
            return false;
        }
        Report("kept the damaged " + path + " as " + aside);
        return true;
    }
    // The false result makes ModifyIn give up, so the damaged hive stays in place unchanged.
    Report("cannot keep the damaged " + path + ": too many .damaged copies");
    return false;
}

// Writers make their temporary file and rename it while they hold the hive's lock, so
// a temporary file found under the lock was left by a writer that was killed.
void HiveStore::RemoveStaleTemporaries(Place place, const std::string& folder, RegRoot root) {
    {
        std::lock_guard lock(mutex_);
        // The mark is set before the sweep, so a sweep that fails is not tried again until
        // SetFolder clears the marks.
        std::bitset<kRegRootCount>& swept = swept_[place];
        if (swept[static_cast<std::size_t>(root)]) return;
        swept[static_cast<std::size_t>(root)] = true;
    }
    // Must match the temporary name built in ModifyIn, for example
    // ".HKEY_CURRENT_USER.reg.123.tmp".
    const std::string prefix = "." + HiveFileName(root) + ".";
    // With the error_code overloads an unreadable folder ends the sweep without an exception.
    // increment sets ec anew, so one file that cannot be removed does not stop the rest.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.starts_with(prefix) && file.ends_with(".tmp") && it->is_regular_file(ec)) {
            std::filesystem::remove(it->path(), ec);
        }
    }
}

Hive HiveStore::ReadIn(const std::string& folder, RegRoot root) {
    Hive hive;
    std::string bytes;
    bool damaged = false;
    // The result is ignored on purpose: for a reader, a file that cannot be read is an empty hive.
    Load(folder + "/" + HiveFileName(root), root, &hive, &bytes, &damaged);
    return hive;
}

Hive HiveStore::ReadStored(RegRoot root) {
    return ReadIn(Folder(), root);
}

Hive HiveStore::Read(RegRoot root) {
    // The stored hive is read first. Registry::CreateVolatileKey writes the volatile hive before
    // it removes the stored key, so a reader in the middle of such a move finds the key in at
    // least one of them; the other order could miss it in both.
    Hive hive = ReadStored(root);
    const std::string runtime = VolatileFolder();
    if (!runtime.empty()) hive.OverlayVolatile(ReadIn(runtime, root));
    return hive;
}

bool HiveStore::Modify(RegRoot root, std::u16string_view path, const Change& change) {
    const std::string runtime = VolatileFolder();
    if (!runtime.empty()) {
        bool isVolatile = false;
        // Under the volatile hive's lock: the key cannot become volatile meanwhile.
        const bool done = ModifyIn(kVolatile, runtime, root, [&](Hive& hive, bool* changed) {
            isVolatile = hive.InVolatileKey(path);
            // For a key that is not volatile this succeeds with *changed still false: the volatile
            // file is not rewritten, `change` has not run, and it runs below on the stored hive
            // instead.
            return !isVolatile || change(hive, changed);
        });
        if (isVolatile) return done;
    }
    return ModifyStored(root, change);
}

bool HiveStore::ModifyStored(RegRoot root, const Change& change) {
    return ModifyIn(kStored, Folder(), root, change);
}

bool HiveStore::ModifyVolatile(RegRoot root, const Change& change) {
    const std::string runtime = VolatileFolder();
    return !runtime.empty() && ModifyIn(kVolatile, runtime, root, change);
}

// The lock is taken before Load and kept to the end of the function, so no other writer's change
// can fall between the read and the rename and be lost.
bool HiveStore::ModifyIn(Place place, const std::string& folder, RegRoot root,
                         const Change& change) {
    std::string error;
    if (!EnsureFolder(folder, &error)) {
        Report("cannot write the registry: " + error);
        return false;
    }
    std::string name = HiveFileName(root);
    std::string path = folder + "/" + name;
    // The lock has a file of its own because the rename gives the hive a new inode; a flock on the
    // hive itself would stay with the replaced file.
    const std::string lockPath = folder + "/" + text::ToUtf8(RegRootName(root)) + ".lock";
    posix::FileLock lock(lockPath);
    if (!lock.held()) {
        // Said once per cause: a process out of descriptors would otherwise repeat it
        // at every write.
        diag::ReportOnce("melodeck registry: cannot lock %s: %s", lockPath.c_str(),
                         Errno().c_str());
        return false;
    }
    RemoveStaleTemporaries(place, folder, root);
    Hive hive;
    std::string bytes;
    bool damaged = false;
    // A file that exists but cannot be read is never replaced: its values would be lost.
    if (!Load(path, root, &hive, &bytes, &damaged)) return false;
    bool changed = false;
    if (!change(hive, &changed)) return false;
    // Without a change the file keeps its version, and a damaged one is neither copied nor
    // replaced.
    if (!changed) return true;
    if (damaged && !KeepDamaged(path, bytes)) return false;

    // The temporary file lies in the hive's own folder, since rename cannot cross file systems.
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
    // A reader that has the old file open goes on reading it whole; later opens get the new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Report("cannot replace " + path + ": " + Errno());
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace melodeck
