#pragma once
// Internal to the notify layer: the inotify descriptor, the table of watches (watch
// descriptor -> device folder and host folder) and the translation of raw inotify
// events into file-change events with device paths.
//
// Threads: built by Start on the owner's thread, then used only by the notifier's
// thread.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/notify/FileChange.h"
#include "platform/posix/UniqueFd.h"

namespace melodeck {

class InotifyWatches {
  public:
    InotifyWatches();
    ~InotifyWatches();
    InotifyWatches(const InotifyWatches&) = delete;
    InotifyWatches& operator=(const InotifyWatches&) = delete;

    bool IsValid() const { return fd_.valid(); }
    int Fd() const { return fd_.get(); }

    // Watches the host folder tree as the device folder. `out` gets an update for
    // every file found when `reportExisting` is set.
    void AddTree(const std::string& hostPath, const std::u16string& devicePath, bool reportExisting,
                 std::vector<FileChange>* out);
    // A folder whose direct subfolders are storage cards.
    void AddCardsFolder(const std::string& hostPath);
    // Device paths that must not be watched below another mount's folders.
    void SetShadowed(std::vector<std::u16string> devicePaths) {
        shadowed_ = std::move(devicePaths);
    }

    // Translates one buffer of inotify events.
    void Process(const char* buffer, std::size_t length, std::vector<FileChange>* out);
    // Moves whose other half did not come: out of (or into) the tree.
    void FlushPendingMoves(std::vector<FileChange>* out);
    bool HasPendingMoves() const { return !pending_.empty(); }
    std::size_t WatchCount() const { return watches_.size(); }

  private:
    struct Watch {
        std::u16string devicePath;
        std::string hostPath;
        bool cardsFolder = false;
    };
    struct PendingMove {
        std::u16string devicePath;
        std::string hostPath;
        bool isFolder = false;
    };

    void AddOne(const std::string& hostPath, const std::u16string& devicePath, bool cardsFolder);
    void RemoveBelow(const std::u16string& devicePath);
    void RenameBelow(const std::u16string& from, const std::u16string& to,
                     const std::string& hostTo);
    void CardsEvent(const Watch& w, uint32_t mask, const std::string& name,
                    std::vector<FileChange>* out);
    void Moved(const PendingMove& from, const std::u16string& toDevice, const std::string& toHost,
               bool isFolder, std::vector<FileChange>* out);

    posix::UniqueFd fd_;
    std::map<int, Watch> watches_;
    std::map<uint32_t, PendingMove> pending_;  // by inotify cookie
    std::vector<std::u16string> shadowed_;
};

// device folder + "\" + name, with "\" as the root.
std::u16string JoinDevicePath(const std::u16string& folder, const std::u16string& name);

}  // namespace melodeck
