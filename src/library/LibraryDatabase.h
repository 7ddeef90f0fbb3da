#pragma once
// The library store and its worker: the mounted volume "music.vol", the device's song
// table, the storage card set and the queue of file changes, kept in step with the
// storage by one low-priority worker thread that does every scan and every write.
//
// Work bits (pending work): 1 scan the device, 2 scan waiting cards, 4 apply the change
// queue, 16 report idle. Each worker step serves the highest-priority bit and returns;
// with no work it reports 2 (update finished) when work ran since the last report,
// commits the volume's pending writes and sleeps until a request wakes it. Reports to
// the listener (the library manager): 1 an update started (worker thread, or main
// thread for playlist files), 2 the worker became idle after work, 3 a playlist file
// appeared, vanished or moved (main thread, right after a 1).
//
// Change queue entries: key = old path (empty when new), value = new path (none when
// gone), flags 1 for a folder, 0 for a file.
//
// Threads: Open, RequestDeviceScan, MediaChanged, the four change-intake calls, Stop,
// Query, SortForDisplay, GetSongInfo and SaveCaches run on the main thread; Step on the
// worker. The change queue is guarded by its own lock, the work bits are one atomic bit
// set (every change a read-modify-write, so no request is lost), wakeMutex_ guards
// stopping_ and pairs with wake_ (the worker's wait for work) and idleWake_ (the waits
// for the worker's idle).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "containers/KeyedList.h"
#include "core/EventSource.h"
#include "core/WorkerThread.h"
#include "library/CollationKeyCache.h"
#include "library/LibraryConfig.h"
#include "library/LibraryHost.h"
#include "library/PlaylistTracker.h"
#include "library/SongInfoReader.h"
#include "library/SongTable.h"
#include "library/StorageCardSet.h"
#include "platform/propdb/PropVolume.h"

namespace melodeck {

enum LibraryWork : uint32_t {
    WORK_SCAN_DEVICE = 1,
    WORK_SCAN_CARDS = 2,
    WORK_APPLY_CHANGES = 4,
    WORK_REPORT_IDLE = 16,
};

// The notifications to the listener, the code alone; the library manager forwards them
// unchanged to its own (ReadCode<LibraryReport> reads them).
enum LibraryReport : uint32_t {
    LIBRARY_UPDATE_STARTED = 1,
    LIBRARY_UPDATE_FINISHED = 2,
    LIBRARY_PLAYLISTS_CHANGED = 3,
};

inline constexpr int kWorkerPriority = 5;
inline constexpr uint32_t kStopWaitMs = 5000;

class LibraryDatabase : public WorkerThread, public EventSource {
  public:
    // `reader` is not owned (a DeviceSongInfoReader in the program); `files` and
    // `clock` must outlive the database.
    LibraryDatabase(const DeviceFileSystem& files, Clock& clock, const LibraryConfig& config,
                    SongInfoReader* reader);
    ~LibraryDatabase() override;

    // Mounts data folder + "music.vol", creates the card set and opens the device
    // table. No scanning. `host` and `playlists` may be null (tools, tests).
    [[nodiscard]] bool Open(LibraryHost* host, PlaylistTracker* playlists);
    bool IsOpen() const { return open_; }
    // The volume could not be written (a full disk, a read-only folder) and was opened
    // as stored: queries answer, scans and changes are not applied, no cache is written.
    bool IsReadOnly() const { return readOnly_; }

    // EveryFile: the present cards are scanned again too, and every scan from this
    // request until the worker is next idle reads every file, whatever the stamps of
    // the records say (a card whose scan is running already ends it as it began).
    void RequestDeviceScan(RescanReads reads = RescanReads::ChangedFiles);
    // The card refresh: at start-up and on every media or drive event.
    void MediaChanged();
    void FileAdded(std::u16string_view path);
    void FileRemoved(std::u16string_view path);
    void FileMoved(std::u16string_view oldPath, std::u16string_view newPath);
    void FolderMoved(std::u16string_view oldFolder, std::u16string_view newFolder);
    // Stops the worker (waits up to 5 s) and disables every table.
    void Stop();

    // The browse query over the device table and every present card table: songs by
    // title in the collation order (equal titles by path), values in the collation
    // order, each once whatever its spellings' letter case. The songs of an album (a
    // filter on the album) come by disc, track and title; an artist's (a filter on the
    // artist, none on the album) by album (those without one last), then so. Albums
    // without filters: a name several owners' albums have (AlbumOwners) is listed once
    // per owner, the owner as the entry's value and kEntryOwner among its flags.
    // `withoutValue` (values only; may be null): whether some song the filters match
    // has an empty value, which the list leaves out.
    void Query(int sortOrder, int displayColumn, const ColumnFilters& filters, KeyedList* out,
               bool* withoutValue = nullptr);
    // Sorts a list the user sees (keys by collation, equal keys by value). Main thread.
    void SortForDisplay(KeyedList* list) { displayOrder_.Sort(list); }
    // The stored tags of a path, else what the file gives.
    [[nodiscard]] bool GetSongInfo(std::u16string_view path, SongInfo* info);
    // False when a table's cache file could not be written (stderr says which).
    [[nodiscard]] bool SaveCaches();

    SongTable& DeviceTable() { return *deviceTable_; }
    StorageCardSet& Cards() { return *cards_; }
    propdb::PropVolume& Volume() { return volume_; }
    const LibraryConfig& Config() const { return config_; }
    uint32_t PendingWork() const { return work_.load(); }
    // True while the worker has nothing to do (tests and tools wait for it).
    bool IsIdle() const { return idle_.load(); }
    std::size_t QueuedChanges() const { return changes_.Count(); }
    // Blocks until the worker is idle with no work and no change queued, or is stopped.
    // Any thread but the worker's.
    void WaitUntilIdle();

    uint32_t Step() override;

  private:
    void AddWork(uint32_t bits, bool readEveryFile = false);
    std::vector<SongTable*> Tables();  // the device's, then the present cards'
    void ListOwnersApart(const std::vector<SongTable*>& tables, KeyedList* albums);
    RescanReads ScanReads() const;
    void Report(uint32_t code) { Notify(code); }
    void ScanCards();
    void ApplyChanges();
    void ApplyEntry(const KeyedEntry& entry, bool* audioChange);
    SongTable* TableFor(std::u16string_view path);
    void Queue(std::u16string_view oldPath, OptionalText newPath, uint32_t flags);
    bool IsIncludedFile(std::u16string_view path) const;
    bool PlaylistChange(int result);
    int PlaylistKind(std::u16string_view path) const;
    void MarkAllStale();
    void MarkAllSongsStale();

    const DeviceFileSystem& files_;
    Clock& clock_;
    const LibraryConfig config_;
    SongInfoReader* reader_;
    LibraryHost* host_ = nullptr;
    PlaylistTracker* playlists_ = nullptr;
    propdb::PropVolume volume_;
    std::unique_ptr<SongTable> deviceTable_;
    std::unique_ptr<StorageCardSet> cards_;
    KeyedList changes_{TextStorage::Plain};
    CollationKeyCache displayOrder_;  // main thread
    std::atomic<uint32_t> work_{0};
    std::atomic<bool> idle_{true};
    bool idleReportDue_ = false;  // worker only
    // Set with the work bits of a request, cleared when the worker goes idle (both
    // under wakeMutex_, so that a request is never cleared before its scans ran).
    std::atomic<bool> readEveryFile_{false};
    bool open_ = false;
    bool readOnly_ = false;

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::condition_variable idleWake_;
    bool stopping_ = false;  // guarded by wakeMutex_
};

}  // namespace melodeck
