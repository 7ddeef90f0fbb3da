#pragma once
// Depth-first walk of a device folder tree for a visitor (the song table's scanner).
// Entries come in the order the file system returns them; a subfolder is walked at
// once unless the folder's mode is "files only"; files are offered in modes 1 and 3.
// A folder that cannot be enumerated is left at once (LeaveFolder is still called).
// Paths longer than 259 units cannot be stored and are skipped.
//
// Threads: Walk runs on the library worker; Cancel and Rearm may come from any thread.
#include <atomic>
#include <string>
#include <string_view>

#include "library/LibraryConfig.h"

namespace melodeck {

class DeviceFileSystem;

class WalkVisitor {
  public:
    virtual ~WalkVisitor() = default;
    virtual int32_t EnterFolder(std::u16string_view path) = 0;  // a WalkModeValue
    // False stops the enumeration of this folder.
    virtual bool File(std::u16string_view folder, std::u16string_view name) = 0;
    virtual void LeaveFolder(std::u16string_view path) = 0;
};

class DirectoryWalker {
  public:
    // `files` must outlive the walker.
    explicit DirectoryWalker(const DeviceFileSystem& files) : files_(files) {}

    void Walk(std::u16string_view folder, WalkVisitor& visitor);
    void Cancel() { cancelled_.store(true); }
    void Rearm() { cancelled_.store(false); }
    bool IsCancelled() const { return cancelled_.load(); }

    // folder + "\" + name, with "" and "\" as the device root.
    static std::u16string Join(std::u16string_view folder, std::u16string_view name);

  private:
    const DeviceFileSystem& files_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace melodeck
