#pragma once
// The hive files of one registry folder: "<ROOT>.reg" per root, "<ROOT>.lock" for the
// writers' flock, ".<ROOT>.reg.<pid>.tmp" while a write is under way.
//
// Read parses the current file without a lock (renames are atomic, so a reader sees
// one whole version). Modify takes the exclusive flock of the hive, reads the file
// afresh, lets the caller change the hive and, when anything changed, writes a
// temporary file and renames it over the hive. A damaged file is reported on stderr
// once per version and its original bytes are saved beside it before it is replaced.
// Files are created with mode 0600 and the folder with 0700. The first write of each
// hive in a process removes the temporary files that killed writers left of it.
//
// Threads: every function is thread-safe. mutex_ protects folder_, reported_ and swept_.
#include <bitset>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/registry/Hive.h"
#include "platform/registry/RegPath.h"

namespace melodeck {

class HiveStore {
  public:
    // The default folder: $XDG_CONFIG_HOME/melodeck/registry (or ~/.config/...).
    static std::string DefaultFolder();

    HiveStore();

    // Creates the folder when missing.
    bool SetFolder(const std::string& folder, std::string* error);
    std::string Folder() const;
    // The host path of a root's hive file.
    std::string HivePath(RegRoot root) const;
    static std::string HiveFileName(RegRoot root);

    // A missing file is an empty hive.
    Hive Read(RegRoot root);

    // `change` returns false to fail the operation without writing; it sets *changed
    // when the hive must be written. Returns false when `change` failed or the hive
    // could not be written (the reason is on stderr).
    using Change = std::function<bool(Hive& hive, bool* changed)>;
    bool Modify(RegRoot root, const Change& change);

  private:
    // Reads and parses one file; *damaged tells whether anything was unreadable.
    bool Load(const std::string& path, RegRoot root, Hive* hive, std::string* bytes, bool* damaged);
    bool KeepDamaged(const std::string& path, const std::string& bytes);
    bool EnsureFolder(const std::string& folder, std::string* error);
    // Called with the hive's file lock held.
    void RemoveStaleTemporaries(const std::string& folder, RegRoot root);

    mutable std::mutex mutex_;
    std::string folder_;
    std::set<std::string> reported_;    // damaged file versions already reported
    std::bitset<kRegRootCount> swept_;  // hives whose stale temporaries were removed
};

}  // namespace melodeck
