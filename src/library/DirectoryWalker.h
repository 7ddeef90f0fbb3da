#pragma once
// Depth-first walk of a device folder tree for a visitor (the song table's scanner).
// Entries come in the order the file system returns them; a subfolder is walked at
// once unless the folder's mode is "files only"; files are offered in modes 1 and 3.
// A folder that cannot be enumerated is left at once (LeaveFolder is still called).
// Paths longer than 259 units cannot be stored and are skipped; the song files and
// folders skipped so are counted until ReportTooLong says so.
//
// Host links can make one folder or file reachable by many paths (folders linking to
// each other, a link to a folder far above). A walk remembers the folders it entered
// and the files it offered by host device and inode: a folder is walked once and a
// file offered once, under the path that reached it first.
//
// Threads: Walk, WalkMore and ReportTooLong run on the library worker (which alone uses
// the sets of what was met and the count of what was too long); Cancel and Rearm may
// come from any thread.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/FileIdSet.h"
#include "library/LibraryConfig.h"

namespace melodeck {

class DeviceFileSystem;
class DeviceFolder;
struct DirEntry;

class WalkVisitor {
  public:
    virtual ~WalkVisitor() = default;
    virtual int32_t EnterFolder(std::u16string_view path) = 0;  // a WalkModeValue
    // `entry` as enumerated (its name, size and times) in the open folder `in`. False
    // stops the enumeration of this folder.
    virtual bool File(std::u16string_view folder, const DirEntry& entry,
                      const DeviceFolder& in) = 0;
    virtual void LeaveFolder(std::u16string_view path) = 0;
};

class DirectoryWalker {
  public:
    // `files` must outlive the walker.
    explicit DirectoryWalker(const DeviceFileSystem& files) : files_(files) {}

    // A new walk: what earlier walks met counts as new again.
    void Walk(std::u16string_view folder, WalkVisitor& visitor);
    // Part of the last walk: what it met is not walked or offered again.
    void WalkMore(std::u16string_view folder, WalkVisitor& visitor);
    // One line for the user when walks since the last report skipped song files or
    // folders whose paths were too long (the owner calls it once per scan).
    void ReportTooLong();
    void Cancel() { cancelled_.store(true); }
    void Rearm() { cancelled_.store(false); }
    bool IsCancelled() const { return cancelled_.load(); }

    // folder + "\" + name, with "" and "\" as the device root.
    static std::u16string Join(std::u16string_view folder, std::u16string_view name);
    // The same into `out`, reusing its storage.
    static void JoinInto(std::u16string_view folder, std::u16string_view name, std::u16string* out);

  private:
    // `parent`: the open folder `folder` lies in (null: `folder` is resolved from the
    // root and counts as not met), `name` its name there.
    void WalkFolder(std::u16string_view folder, const DeviceFolder* parent,
                    std::u16string_view name, WalkVisitor& visitor);
    // False (and counted when it is a folder or a song file) when folder + "\" + name
    // is too long to be stored.
    bool FitsLength(std::u16string_view folder, const DirEntry& entry);

    const DeviceFileSystem& files_;
    std::atomic<bool> cancelled_{false};
    FileIdSet foldersMet_;
    FileIdSet filesMet_;
    std::size_t tooLong_ = 0;      // skipped since the last report
    std::u16string firstTooLong_;  // the first of them
};

}  // namespace melodeck
