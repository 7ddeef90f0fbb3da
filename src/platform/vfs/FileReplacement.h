#pragma once
// A new version of a device file, written to a temporary file beside it and renamed
// into its place only when it is complete; whatever fails, the file it replaces stays
// as it was and only the temporary file is removed. Every writer of a whole file that
// may already hold the user's data goes through it (a trimmed piece, a copy, a saved
// playlist).
//
// Begin refuses a destination that exists but is not a regular file, and one that is
// the same file as `source` (the file the new version is made from) under another
// name: "..", two mounts of one host folder, a host link. The temporary file is
// ".<name>.<pid>-<n>.saving" in the destination's folder, always created new, with the
// mode of the file it replaces (0644 less the umask for a new file). Commit syncs it
// and renames it over the destination; Abandon, a failed Commit and the destructor
// without a Commit remove the temporary file and nothing else. A process killed in
// between leaves it; RemoveLeftOver clears such files at a later start.
//
// Threads: one owner at a time; there is no internal lock.
#include <string>
#include <string_view>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

class FileReplacement {
  public:
    enum Problem { kNone, kSameAsSource, kNotAFile, kCannotCreate, kCannotRename };
    enum CommitMode { kReplaceExisting, kKeepExisting };

    // `fs` must outlive the replacement.
    explicit FileReplacement(const DeviceFileSystem& fs) : fs_(fs) {}
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens the temporary file for `destination`; false (see LastProblem) when the
    // destination is refused or the file cannot be created. `source` may be empty.
    bool Begin(std::u16string_view destination, std::u16string_view source = {});
    // The temporary file, open for writing after a successful Begin.
    DeviceFile& File() { return file_; }
    // kKeepExisting fails (kCannotRename) when the destination exists by now.
    bool Commit(CommitMode mode = kReplaceExisting);
    void Abandon();

    Problem LastProblem() const { return problem_; }
    const std::u16string& TemporaryPath() const { return temporary_; }
    // Begin, the bytes, Commit: `path` holds `bytes` whole, or is left as it was.
    static bool WriteWhole(const DeviceFileSystem& fs, std::u16string_view path,
                           std::string_view bytes);
    // True for the names Begin gives its temporary files.
    static bool IsTemporaryName(std::u16string_view name);
    // Removes from `folder` the temporary files that saves of processes no longer
    // running left behind (a kill or a crash between Begin and Commit): only regular
    // files named exactly as Begin names them, only when no process has the id in the
    // name now. Files of running processes (this one included) and every other file
    // stay. Returns how many were removed.
    static int RemoveLeftOver(const DeviceFileSystem& fs, std::u16string_view folder);

  private:
    const DeviceFileSystem& fs_;
    DeviceFile file_;
    std::string destinationHost_;
    std::u16string temporary_;  // empty when there is none
    std::string temporaryHost_;
    Problem problem_ = kNone;
};

}  // namespace melodeck
