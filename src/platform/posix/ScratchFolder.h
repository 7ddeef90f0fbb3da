#pragma once
// A private scratch folder of one process, "<parent>/<prefix>-XXXXXX" (mode 0700, the
// parent defaulting to the system's temporary folder), removed with everything in it
// when the object goes. While it lives, the owner holds a lock on "<folder>/.owner";
// a process killed before it could clean up leaves the folder with a free lock. Create
// first removes such stale folders of the same prefix: only folders of this user whose
// lock it can take. A folder without the lock file (being set up right now, or left by
// an older version of the program) is left alone.
//
// Threads: one owner.
#include <string>

#include "platform/posix/UniqueFd.h"

namespace melodeck::posix {

class ScratchFolder {
  public:
    ScratchFolder() = default;
    // valid() is false (errno says why) when the folder cannot be made.
    explicit ScratchFolder(const std::string& prefix, const std::string& parent = {});
    ~ScratchFolder();
    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&& other) noexcept;
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool valid() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // Removes the stale "<prefix>-*" folders in `parent`; returns how many.
    static int RemoveStale(const std::string& prefix, const std::string& parent);

  private:
    void Remove();

    std::string path_;
    UniqueFd lock_;  // held while the folder is in use
};

}  // namespace melodeck::posix
