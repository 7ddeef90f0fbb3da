/*
 * Begin checks the destination and opens a newly named file beside it, the caller writes through
 * File(), and Commit flushes, closes and renames by the host paths that Begin saved. A non-empty
 * temporary_ means that there is a file to delete. Commit clears it once the rename has worked, so
 * the Abandon that the destructor runs has nothing left to remove.
 */
#include "platform/vfs/FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

constexpr std::u16string_view kSuffix = u".saving";
constexpr int kNameAttempts = 100;

// Shared by all replacements in the process, on any thread; the process id in the name keeps two
// processes apart.
std::atomic<unsigned> nextNumber{0};

// "\Music\a.mp3" in process 42 gives "\Music\.a.mp3.42-0.saving" for number 0. The folder stays
// the same because rename cannot cross file systems.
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

}  // namespace

FileReplacement::~FileReplacement() {
    Abandon();
}

bool FileReplacement::Begin(std::u16string_view destination, std::u16string_view source) {
    // An unfinished replacement is dropped first, so one object can serve several files in turn.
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
    // Inode numbers are unique only within one file system, so the device must match too.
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
            // Only a name already taken is worth another try with the next number; this needs
            // errno as Open left it.
            if (errno == EEXIST) continue;
            break;
        }
        // Recorded before chmod, so that Abandon can find and delete the file if chmod fails.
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
    // A failed flush prevents the rename, so incomplete data never takes the destination's place;
    // it is reported as kCannotRename as well.
    const bool written = file_.Flush();
    file_.Close();
    // By the host paths Begin resolved: the temporary file was created there.
    const char* from = temporaryHost_.c_str();
    const char* to = destinationHost_.c_str();
    bool renamed = false;
    if (written) {
        // RENAME_NOREPLACE checks and renames in one step, so a file that appeared since Begin is
        // not overwritten.
        renamed = mode == kKeepExisting
                      ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0
                      : ::rename(from, to) == 0;
    }
    if (!renamed) {
        problem_ = kCannotRename;
        Abandon();
        return false;
    }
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
    // A short write skips Commit, and the destructor then removes the temporary file.
    return file.Begin(path) &&
           file.File().Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size()) &&
           file.Commit();
}

bool FileReplacement::IsTemporaryName(std::u16string_view name) {
    return name.size() > kSuffix.size() + 1 && name[0] == u'.' &&
           name.substr(name.size() - kSuffix.size()) == kSuffix;
}

}  // namespace melodeck
