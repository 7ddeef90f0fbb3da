/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the
 * destination. Begin checks the destination, opens the temporary file and keeps both host paths;
 * the caller writes through File, and Commit flushes, closes and renames. A non-empty temporary_
 * means there is a file to remove, and Abandon, which the failure paths and the destructor share,
 * acts on it. RemoveLeftOver reads the process id back out of such names to clear what ended
 * processes left.
 */
#include "platform/vfs/FileReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

constexpr std::u16string_view kSuffix = u".saving";
constexpr int kNameAttempts = 100;

// Atomic because replacements on different threads share it; each call to TemporaryName takes the
// next number.
std::atomic<unsigned> nextNumber{0};

// The dot goes before the last component, so the file stays in the destination's folder:
// "\Music\a.mp3" in process 4242 may give "\Music\.a.mp3.4242-0.saving".
std::u16string TemporaryName(std::u16string_view destination) {
    const auto slash = destination.rfind(u'\\');
    const std::size_t cut = slash == std::u16string_view::npos ? 0 : slash + 1;
    std::u16string out(destination.substr(0, cut));
    out += u'.';
    out += destination.substr(cut);
    out += u'.';
    out += text::FromUtf8(std::to_string(::getpid()) + "-" + std::to_string(nextNumber++));
    out += kSuffix;
    return out;
}

// The process id of a name TemporaryName gives (".<name>.<pid>-<n>.saving").
bool OwnerOf(std::u16string_view name, pid_t* pid) {
    if (!FileReplacement::IsTemporaryName(name)) return false;
    const std::u16string_view core = name.substr(1, name.size() - 1 - kSuffix.size());
    // The last dot starts the tag, as the file's own name may hold dots: "a.mp3.4242-0" gives
    // "4242-0".
    const std::size_t dot = core.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return false;
    const std::u16string_view tag = core.substr(dot + 1);
    const std::size_t dash = tag.find(u'-');
    const auto digits = [](std::u16string_view s) {
        // Nine digits at most keep the sum below within a long and a pid_t.
        return !s.empty() && s.size() <= 9 &&
               std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    if (dash == std::u16string_view::npos || !digits(tag.substr(0, dash)) ||
        !digits(tag.substr(dash + 1))) {
        return false;
    }
    long id = 0;
    for (char16_t c : tag.substr(0, dash)) id = id * 10 + (c - u'0');
    *pid = static_cast<pid_t>(id);
    // Zero is refused because kill with 0 addresses the caller's own process group, not one
    // process.
    return id > 0;
}

// A process of another user answers EPERM: it runs.
bool IsRunning(pid_t pid) {
    // Signal 0 delivers nothing; the call only checks that the process exists.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

FileReplacement::~FileReplacement() {
    Abandon();
}

bool FileReplacement::Begin(std::u16string_view destination, std::u16string_view source) {
    // Drops an unfinished earlier replacement, so one object can be used again.
    Abandon();
    problem_ = kNone;
    std::string host;
    if (!fs_.ToHostPath(destination, &host)) {
        problem_ = kCannotCreate;
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(host.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        problem_ = kNotAFile;
        return false;
    }
    // The same file as the source: the same inode, by whatever name (as SameFile).
    std::string sourceHost;
    struct stat sourceSt {};
    if (exists && !source.empty() && fs_.ToHostPath(source, &sourceHost) &&
        ::stat(sourceHost.c_str(), &sourceSt) == 0 && sourceSt.st_dev == st.st_dev &&
        sourceSt.st_ino == st.st_ino) {
        problem_ = kSameAsSource;
        return false;
    }
    for (int attempt = 0; attempt < kNameAttempts && !file_; ++attempt) {
        const std::u16string name = TemporaryName(destination);
        std::string hostName;
        if (!fs_.ToHostPath(name, &hostName)) break;
        file_ = fs_.Open(name, OpenMode::CreateNew);
        if (!file_) {
            // The name is taken, perhaps by a file of an earlier process with the same id; the
            // next attempt gets a new number. Other errors would not change with the name, so they
            // end the loop.
            if (errno == EEXIST) continue;
            break;
        }
        // Set only once the file was created here, so Abandon cannot delete a file that belongs to
        // someone else.
        temporary_ = name;
        temporaryHost_ = std::move(hostName);
        // The new version is as private (or as open) as the file it replaces.
        if (exists && ::chmod(temporaryHost_.c_str(), st.st_mode & 07777) != 0) {
            Abandon();
            break;
        }
    }
    if (!file_) {
        problem_ = kCannotCreate;
        return false;
    }
    destinationHost_ = std::move(host);
    return true;
}

bool FileReplacement::Commit(CommitMode mode) {
    if (!file_) return false;
    // Flush must succeed before the rename; otherwise an incomplete file could take the place of
    // the good one. A failure here is also reported as kCannotRename.
    const bool written = file_.Flush();
    file_.Close();
    // By the host paths Begin resolved: the temporary file was created there.
    const char* from = temporaryHost_.c_str();
    const char* to = destinationHost_.c_str();
    bool renamed = false;
    if (written) {
        // RENAME_NOREPLACE makes the test and the rename one step, so a file that appears just
        // before is not overwritten.
        renamed = mode == kKeepExisting
                      ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0
                      : ::rename(from, to) == 0;
    }
    if (!renamed) {
        problem_ = kCannotRename;
        Abandon();
        return false;
    }
    // The name is gone after the rename; clearing it leaves the destructor nothing to delete.
    temporary_.clear();
    return true;
}

void FileReplacement::Abandon() {
    file_.Close();
    if (!temporary_.empty()) fs_.DeleteFile(temporary_);
    temporary_.clear();
}

bool FileReplacement::WriteWhole(const DeviceFileSystem& fs, std::u16string_view path,
                                 std::string_view bytes) {
    FileReplacement file(fs);
    // A short write skips Commit, and the destructor of `file` then removes the temporary file.
    return file.Begin(path) &&
           file.File().Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) &&
           file.Commit();
}

bool FileReplacement::IsTemporaryName(std::u16string_view name) {
    // The length test leaves at least one character between the dot and the suffix, and keeps
    // name[0] and the substr in range.
    return name.size() > kSuffix.size() + 1 && name[0] == u'.' &&
           name.substr(name.size() - kSuffix.size()) == kSuffix;
}

int FileReplacement::RemoveLeftOver(const DeviceFileSystem& fs, std::u16string_view folder) {
    std::vector<DirEntry> entries;
    if (!fs.Enumerate(folder, &entries)) return 0;
    std::u16string prefix(folder);
    if (prefix.empty() || prefix.back() != u'\\') prefix += u'\\';
    int removed = 0;
    for (const DirEntry& e : entries) {
        pid_t owner = 0;
        // This process counts as running too, so its own saves in progress are kept.
        if (e.isFolder || !OwnerOf(e.name, &owner) || IsRunning(owner)) continue;
        std::string host;
        struct stat st {};
        // lstat does not follow links, so a symbolic link with a matching name is left alone.
        if (!fs.ToHostPath(prefix + e.name, &host) || ::lstat(host.c_str(), &st) != 0 ||
            !S_ISREG(st.st_mode)) {
            continue;
        }
        if (::unlink(host.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace melodeck
