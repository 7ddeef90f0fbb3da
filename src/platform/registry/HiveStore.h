#pragma once
// The hive files of one registry folder: "<ROOT>.reg" per root, "<ROOT>.lock" for the
// writers' flock, ".<ROOT>.reg.<pid>.tmp" while a write is under way.
//
// Read parses the current file without a lock (renames are atomic, so a reader sees
// one whole version). Modify takes the exclusive flock of the hive, reads the file
// afresh, lets the caller change the hive and, when anything changed, writes a
// temporary file and renames it over the hive. A damaged file is reported on stderr
// once per version (its first few unreadable lines) and its original bytes are saved
// beside it before it is replaced. Only a regular file of at most kMaxHiveFileBytes is
// read (opened without blocking, so a FIFO in its place cannot hang a reader); anything
// else is reported once, reads as an empty hive and is never replaced.
// Files are created with mode 0600 and the folder with 0700. The first write of each
// hive in a process removes the temporary files that killed writers left of it.
//
// Volatile keys (created by CreateVolatile) and their subkeys live in a second hive of
// the same name in the volatile folder (under the runtime folder, a tmpfs), so values
// that change all the time never touch the disk; they are gone after a restart of the
// machine. Read lays them over the stored hive, so readers see one registry; Modify
// writes the hive that holds the key.
//
// Threads: every function is thread-safe. mutex_ protects folder_, volatileFolder_,
// reported_ and swept_. A change of both hives takes the volatile hive's lock first.
#include <bitset>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/registry/Hive.h"
#include "platform/registry/RegPath.h"

namespace melodeck {

class HiveStore {
  public:
    // The default folder: $XDG_CONFIG_HOME/melodeck/registry (or ~/.config/...).
    static std::string DefaultFolder();
    // <runtime folder>/melodeck/registry-<16 hex digits of the stored folder's path>, so
    // that registries of different folders (tests, a second layout) never share their
    // volatile keys; empty without a runtime folder.
    static std::string DefaultVolatileFolder(const std::string& storedFolder);

    HiveStore();

    // Creates the folders when missing. Without a volatile folder, volatile keys are
    // kept in `folder` like any other.
    bool SetFolder(const std::string& folder, const std::string& volatileFolder,
                   std::string* error);
    // Creates the current folders when missing (a watch may start before any write).
    bool EnsureFolders(std::string* error);
    std::string Folder() const;
    std::string VolatileFolder() const;
    // The host path of a root's hive file.
    std::string HivePath(RegRoot root) const;
    static std::string HiveFileName(RegRoot root);

    // The root as readers see it. A missing file is an empty hive.
    Hive Read(RegRoot root);
    // Only the hive file in Folder().
    Hive ReadStored(RegRoot root);

    // `change` returns false to fail the operation without writing; it sets *changed
    // when the hive must be written. Returns false when `change` failed or the hive
    // could not be written (the reason is on stderr). Modify changes the hive that holds
    // the key `path` (normalized); the others change the one they name (ModifyVolatile
    // is false without a volatile folder).
    using Change = std::function<bool(Hive& hive, bool* changed)>;
    bool Modify(RegRoot root, std::u16string_view path, const Change& change);
    bool ModifyStored(RegRoot root, const Change& change);
    bool ModifyVolatile(RegRoot root, const Change& change);

  private:
    enum Place { kStored, kVolatile };
    bool ModifyIn(Place place, const std::string& folder, RegRoot root, const Change& change);
    Hive ReadIn(const std::string& folder, RegRoot root);
    // Reads and parses one file; *damaged tells whether anything was unreadable.
    bool Load(const std::string& path, RegRoot root, Hive* hive, std::string* bytes, bool* damaged);
    // Reports `message` unless a report of the same file version (`identity`) was made
    // before; conditions that do not depend on a version go through diag::ReportOnce.
    void ReportOncePerVersion(const std::string& identity, const std::string& message);
    bool KeepDamaged(const std::string& path, const std::string& bytes);
    bool EnsureFolder(const std::string& folder, std::string* error);
    // Called with the hive's file lock held.
    void RemoveStaleTemporaries(Place place, const std::string& folder, RegRoot root);

    mutable std::mutex mutex_;
    std::string folder_;
    std::string volatileFolder_;           // empty: none
    std::set<std::string> reported_;       // file versions already reported
    std::bitset<kRegRootCount> swept_[2];  // by place: hives whose stale temporaries went
};

}  // namespace melodeck
