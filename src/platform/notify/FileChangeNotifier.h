#pragma once
// File-change notifications for the library: inotify over every mounted device folder
// (recursively) and every present storage card, and over the cards folders so that a
// card folder appearing or vanishing is reported as media inserted or removed.
//
// What is reported: a file written and closed, or created by a move into the tree, as
// FILE_CHANGE_UPDATED; a file deleted (or moved out of the tree) as FILE_CHANGE_DELETED;
// a file renamed within the tree as FILE_CHANGE_NAME_CHANGED; a folder renamed as
// FILE_CHANGE_FOLDER_NAME_CHANGED (an empty old path when it came from outside, an
// empty new path when it left). A new folder is watched at once and the files already
// in it are reported as updated, so that a copied folder is not missed. Host names are
// reported by their device names (DeviceName.h), and host folders hidden by another
// mount are not watched twice.
//
// Threads: Start and Stop are called by the owner (the UI thread); the sink is called
// on the notifier's own thread, one event at a time. The watch table is only touched
// by that thread once Start returns.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/notify/FileChange.h"
#include "platform/posix/WakeEvent.h"

namespace melodeck {

class FileChangeSink {
  public:
    virtual ~FileChangeSink() = default;
    virtual void OnFileChange(const FileChange& change) = 0;
};

class DeviceFileSystem;
class InotifyWatches;

class FileChangeNotifier {
  public:
    // `files` gives the layout to watch and must outlive the notifier.
    explicit FileChangeNotifier(const DeviceFileSystem& files);
    ~FileChangeNotifier();
    FileChangeNotifier(const FileChangeNotifier&) = delete;
    FileChangeNotifier& operator=(const FileChangeNotifier&) = delete;

    // Sets up every watch of the current device layout, then starts the thread.
    bool Start(FileChangeSink* sink, std::string* error);
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }

  private:
    void Run();

    const DeviceFileSystem& files_;
    std::unique_ptr<InotifyWatches> watches_;
    FileChangeSink* sink_ = nullptr;
    posix::WakeEvent wake_;  // ends the thread; drained after each stop
    std::thread thread_;
};

}  // namespace melodeck
