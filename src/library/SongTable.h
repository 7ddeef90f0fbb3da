#pragma once
// One storage's songs: its database in the library volume (one record per song, ten
// sort orders), its four value lists and their cache file, and the walk that keeps
// them in step with the storage (the table is its walker's visitor).
//
// Each record keeps the stamp of the file version its tags were read from (FileStamp;
// written by scans, left alone by the change intake, so an older stamp only makes the
// next scan read the file again). A rescan keeps the record of a file whose stamp is
// unchanged without reading it; a rescan that reads every file ignores the stamps.
//
// Database "device" for the device, the card's root folder name for a card. Sort
// orders: 0 file path (unique), 1 artist, 2 artist+album, 3 album, 4 genre,
// 5 genre+artist, 6 genre+artist+album, 7 composer, 8 composer+artist, 9 composer+album.
//
// Lookups fold case as the value lists do: a filter value finds the records of every
// spelling equal to it ignoring case (the sort orders compare as stored, so each
// spelling is one seek), and a value is listed in the spelling its list kept first.
//
// Threads: the library worker adds, updates, renames, removes, scans and rebuilds
// (the write cursor is the worker's); the main thread lists songs and values and
// copies value lists, each on a cursor of its own. lock_ guards the ValueList
// pointers and contents with their spellings (held while adding values, swapping
// rebuilt lists, copying a list out, saving the cache and choosing a lookup's
// spellings, and the album owners; it may be taken before the volume's mutex, never
// after). There is no lock
// over records: a query may see a scan half done. Enable may be called from any thread.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "containers/KeyedList.h"
#include "containers/SemaphoreLock.h"
#include "containers/StringList.h"
#include "library/DirectoryWalker.h"
#include "library/FileStamp.h"
#include "library/LibraryColumn.h"
#include "library/LibraryConfig.h"
#include "library/ScanPathSet.h"
#include "library/SongInfoReader.h"
#include "library/SongPlace.h"
#include "library/ValueLists.h"

namespace melodeck {

namespace propdb {
class PropVolume;
class PropCursor;
}  // namespace propdb

class DeviceFileSystem;
class StorageCardSet;

inline constexpr std::u16string_view kDeviceTableName = u"device";
inline constexpr int kSortOrderCount = 10;

// Album names folded to their owners (each once ignoring case, in the spelling met first).
using AlbumOwnerMap = std::unordered_map<std::u16string, std::vector<std::u16string>>;

enum class RescanReads {
    ChangedFiles,  // files whose stamp changed, and new ones
    EveryFile,
};

class SongTable final : public WalkVisitor {
  public:
    enum WalkModeFlag { kWalkAdd = 1, kWalkUpdate = 2 };

    // `cards` may be null (no cards known); none of the pointers is owned, and `files`
    // must outlive the table.
    SongTable(const DeviceFileSystem& files, propdb::PropVolume* volume, SongInfoReader* reader,
              const LibraryConfig* config, const StorageCardSet* cards);
    ~SongTable() override;  // saves the cache when ready
    SongTable(const SongTable&) = delete;
    SongTable& operator=(const SongTable&) = delete;

    // Empty name: the device table. Creates the database when missing, reads the cache.
    [[nodiscard]] bool Open(std::u16string_view name);
    bool IsReady() const { return ready_; }
    bool IsCard() const { return isCard_; }
    const std::u16string& Name() const { return name_; }
    // The database name in the volume (the name, except for a card that is itself
    // named "device", whose records must not mix with the device's).
    const std::u16string& DatabaseName() const { return databaseName_; }
    std::u16string CacheFilePath() const;
    // "\" + card name for a card, "" for the device.
    std::u16string CardRoot() const;

    // 1 sets alive and re-arms the walker; 0 clears it and cancels the walker.
    void Enable(bool on);
    bool IsAlive() const { return alive_.load(); }

    // Worker operations (no-ops returning failure when not ready).
    // `stamp`: of the file as the walk found it (unknown outside a walk); `in`: the open
    // folder the walk found it in (null: the path is resolved).
    bool AddSong(std::u16string_view path, const FileStamp& stamp = {},
                 const DeviceFolder* in = nullptr);
    // With a stamp, it is stored too; without one the record's stamp stays.
    void UpdateOrAddSong(std::u16string_view path, const FileStamp* stamp = nullptr,
                         const DeviceFolder* in = nullptr);
    void RenameSong(std::u16string_view oldPath, std::u16string_view newPath);
    void RemoveSong(std::u16string_view path);
    void RemoveFolder(std::optional<std::u16string_view> oldFolder,
                      std::optional<std::u16string_view> newFolder);
    void RebuildValueLists();
    [[nodiscard]] bool SaveCache();
    // The full scan of this table from `root` (a card table always scans its root).
    void FullScan(std::u16string_view root, RescanReads reads = RescanReads::ChangedFiles);

    // Queries (main thread). ListSongs appends (title, path, 0) in no particular order,
    // and with `places` each song's place in its album beside it. A filter on
    // COLUMN_ALBUM_OWNER (beside one on the album) keeps the songs of that owner's
    // album of the name (AlbumOwners); an empty one keeps every owner's.
    void ListSongs(int sortOrder, const ColumnFilters& filters, KeyedList* out,
                   std::vector<SongPlace>* places = nullptr);
    void ListValues(int sortOrder, int column, const ColumnFilters& filters, KeyedList* out);
    void CopyValueList(int column, KeyedList* out);
    // True when some song has an empty value in the column.
    bool HasSongsWithout(int column);
    // Adds the owners of the table's albums to `owners` (by album name folded, each owner
    // once ignoring case): with `all`, of every album; else of those with several owners.
    void AddAlbumOwners(AlbumOwnerMap* owners, bool all);
    // The stored tag texts of a path; false when the table has no record of it.
    [[nodiscard]] bool FindSong(std::u16string_view path, SongInfo* info);
    int64_t SongCount();
    std::vector<std::u16string> ValueListCopy(int column);

    // WalkVisitor.
    int32_t EnterFolder(std::u16string_view path) override;
    bool File(std::u16string_view folder, const DirEntry& entry, const DeviceFolder& in) override;
    void LeaveFolder(std::u16string_view /*path*/) override {}

  private:
    [[nodiscard]] bool ReadInfo(std::u16string_view path, SongInfo* info,
                                const DeviceFolder* in = nullptr);
    void AddValues(const SongInfo& info);  // lock_ held
    // lock_ held. The owners of every album, from the records, once after each change.
    void LearnAlbumOwners();
    // Every record's artist, album, genre and composer into `fresh`; false when the
    // pass failed or the table stopped being alive.
    bool ReadValues(ValueListsRebuild* fresh);
    // The rebuilt lists replace the table's, unless the table stopped being alive.
    void SwapInLists(ValueListsRebuild* fresh);
    // lock_ held. Lists read from the cache file learn their values' spellings from the
    // records (once, before the first lookup that needs them).
    void LearnSpellings();
    // The filter sets a lookup runs: one per combination of the filter values'
    // spellings, so that a value finds the records of every spelling equal to it
    // ignoring case.
    std::vector<ColumnFilters> Lookups(const ColumnFilters& filters);
    void WalkFrom(std::u16string_view root);
    void RebuildFromScratch(std::u16string_view root);
    std::unique_ptr<propdb::PropCursor> Cursor(int sortOrder) const;

    const DeviceFileSystem& files_;
    propdb::PropVolume* volume_;
    SongInfoReader* reader_;
    const LibraryConfig* config_;
    const StorageCardSet* cards_;
    std::unique_ptr<propdb::PropCursor> writeCursor_;  // worker only
    ValueLists lists_;                                 // guarded by lock_
    AlbumOwnerMap albumOwners_;                        // guarded by lock_
    bool albumOwnersKnown_ = false;                    // guarded by lock_
    std::unique_ptr<ScanPathSet> pathSet_;             // worker only, during a full scan
    bool ready_ = false;
    int walkMode_ = kWalkAdd;                        // worker only
    RescanReads reads_ = RescanReads::ChangedFiles;  // worker only, during a full scan
    std::u16string scanPath_;                        // worker only: the walk's file path
    std::atomic<bool> alive_{true};
    bool isCard_ = false;
    DirectoryWalker walker_;
    std::u16string name_;
    std::u16string databaseName_;
    mutable SemaphoreLock lock_;
};

}  // namespace melodeck
