/*
 * Builds inotify watches from the device layout and runs one thread that turns their events into
 * changes for a sink. Start fills the whole watch table before the thread exists; Run then uses it
 * until Stop has joined the thread. Run sleeps in poll on the inotify descriptor and the wake
 * event, lets InotifyWatches translate what it reads, and passes the results on in order.
 */
#include "platform/notify/FileChangeNotifier.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/notify/InotifyWatches.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// How long the first half of a move waits for its second half.
constexpr int kMovePairMs = 50;

}  // namespace

FileChangeNotifier::FileChangeNotifier(const DeviceFileSystem& files) : files_(files) {}

FileChangeNotifier::~FileChangeNotifier() {
    Stop();
}

bool FileChangeNotifier::Start(FileChangeSink* sink, std::string* error) {
    // Starting again while the thread runs changes nothing: the first sink stays in use.
    if (IsRunning()) return true;
    if (!sink) return false;
    auto watches = std::make_unique<InotifyWatches>();
    if (!watches->IsValid()) {
        if (error) *error = "inotify is not available";
        return false;
    }
    const DeviceFileSystem& fs = files_;
    const std::vector<DeviceMount> mounts = fs.Mounts();
    const std::vector<StorageCard> cards = fs.Cards();
    std::vector<std::u16string> shadowed;
    for (const auto& m : mounts) shadowed.push_back(m.devicePath);
    for (const auto& c : cards) shadowed.push_back(c.devicePath);
    // Must precede the first AddTree, which consults this list to skip folders hidden by a mount
    // or card.
    watches->SetShadowed(shadowed);
    for (const auto& m : mounts) {
        std::error_code ec;
        if (std::filesystem::is_directory(m.hostPath, ec))
            watches->AddTree(m.hostPath, m.devicePath, false, nullptr);
    }
    for (const auto& c : cards) watches->AddTree(c.hostPath, c.devicePath, false, nullptr);
    for (const auto& dir : fs.CardsDirs()) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) watches->AddCardsFolder(dir);
    }
    if (!wake_.valid()) {
        if (error) *error = "eventfd failed";
        return false;
    }
    watches_ = std::move(watches);
    sink_ = sink;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void FileChangeNotifier::Stop() {
    if (!thread_.joinable()) return;
    // The thread uses watches_ until joined, so the table goes last; a signal left undrained would
    // end the next thread at once.
    wake_.Signal();
    thread_.join();
    wake_.Drain();
    watches_.reset();
}

void FileChangeNotifier::Run() {
    alignas(8) char buffer[64 * 1024];
    std::vector<FileChange> changes;
    for (;;) {
        pollfd fds[2] = {{watches_->Fd(), POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        // Only a parked half of a move needs the timeout; otherwise the thread sleeps until an
        // event or Stop.
        const int r = ::poll(fds, 2, watches_->HasPendingMoves() ? kMovePairMs : -1);
        if (r < 0 && errno != EINTR) break;
        if (fds[1].revents) break;
        changes.clear();
        if (r == 0) {
            watches_->FlushPendingMoves(&changes);
        } else if (fds[0].revents & POLLIN) {
            // The descriptor is non-blocking, so read fails once the queue is empty and ends this
            // loop.
            for (;;) {
                const ssize_t n = ::read(watches_->Fd(), buffer, sizeof buffer);
                if (n <= 0) break;
                watches_->Process(buffer, static_cast<std::size_t>(n), &changes);
            }
        }
        for (const FileChange& c : changes) sink_->OnFileChange(c);
    }
}

}  // namespace melodeck
