// The full scan of a song table and the table's answers as the walker's visitor.
#include <chrono>
#include <mutex>

#include "library/FolderClassifier.h"
#include "library/SongTable.h"
#include "library/StorageCardSet.h"
#include "mediainfo/MediaType.h"
#include "platform/propdb/PropCursor.h"
#include "platform/propdb/PropVolume.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

const uint32_t kPathId = propdb::PropId(COLUMN_FILEPATH);

int64_t WallClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void SongTable::WalkFrom(std::u16string_view root) {
    walker_.Rearm();
    if (!alive_.load()) return;
    walker_.Walk(root, *this);
    // The music folder belongs to the device library wherever the scan root is; an
    // empty root walked it already.
    if (!isCard_ && !root.empty() && alive_.load()) walker_.WalkMore(kMusicFolder, *this);
    walker_.ReportTooLong();
}

void SongTable::RebuildFromScratch(std::u16string_view root) {
    if (auto cursor = Cursor(0)) cursor->DeleteMatching({});
    {
        std::lock_guard lock(lock_);
        lists_.ClearAll();
        albumOwnersKnown_ = false;
    }
    if (!alive_.load()) return;
    walkMode_ = kWalkAdd;
    // The sort orders' indexes are built once the records are in.
    volume_->BeginBulkLoad(databaseName_);
    WalkFrom(root);
    volume_->EndBulkLoad(databaseName_);
}

void SongTable::FullScan(std::u16string_view root, RescanReads reads) {
    if (!ready_) return;
    const std::u16string cardRoot = CardRoot();
    if (isCard_) root = cardRoot;
    auto cursor = Cursor(0);
    if (!cursor) return;
    const int64_t records = cursor->Count({});
    if (records <= 0) {
        RebuildFromScratch(root);
        return;
    }
    // One pass in path order gives the path set and the value lists of the records as
    // they are; a scan that changes no record keeps those lists.
    pathSet_ = std::make_unique<ScanPathSet>();
    pathSet_->Reserve(static_cast<std::size_t>(records));
    ValueListsRebuild lists;
    cursor->ReadAll(
        {kPathId, propdb::kRecordStamp, propdb::PropId(COLUMN_ARTIST), propdb::PropId(COLUMN_ALBUM),
         propdb::PropId(COLUMN_GENRE), propdb::PropId(COLUMN_COMPOSER)},
        {}, [&](const std::u16string_view* v) {
            pathSet_->Add(v[0], FileStamp::FromText(v[1]));
            lists.Add(v + 2);
            return alive_.load();
        });
    pathSet_->Index();
    const uint64_t writes = volume_->WriteCount();
    if (alive_.load()) {
        walkMode_ = kWalkUpdate;
        reads_ = reads;
        WalkFrom(root);
        reads_ = RescanReads::ChangedFiles;
    }
    // A card pulled out during its walk left its files unseen, not gone: keep them.
    const bool rootGone = isCard_ && !files_.IsFolder(cardRoot);
    for (std::size_t i = pathSet_->Count(); i-- > 0 && alive_.load() && !rootGone;) {
        if (!pathSet_->Seen(i))
            cursor->DeleteMatching({{kPathId, std::u16string(pathSet_->At(i))}});
    }
    pathSet_.reset();
    cursor.reset();
    // The worker is the volume's only writer: no write since the pass, no record changed.
    if (volume_->WriteCount() == writes) {
        SwapInLists(&lists);
    } else {
        RebuildValueLists();
    }
}

int32_t SongTable::EnterFolder(std::u16string_view path) {
    if (isCard_) return WALK_FILES_AND_DESCEND;
    if (cards_ && cards_->IsPresentCardRoot(path)) return WALK_SKIP;
    return ClassifyDeviceFolder(path, config_->rule);
}

bool SongTable::File(std::u16string_view folder, const DirEntry& entry, const DeviceFolder& in) {
    if (!alive_.load()) return false;
    if (!(GetMediaType(entry.name) & MEDIA_ANY_SONG)) return true;
    DirectoryWalker::JoinInto(folder, entry.name, &scanPath_);
    const std::u16string& path = scanPath_;
    const FileStamp stamp = FileStamp::Of(entry, WallClockNs(), config_->stampSettleNs);
    if (walkMode_ == kWalkAdd) {
        AddSong(path, stamp, &in);
    } else if (pathSet_) {
        // A path found is marked seen rather than erased, which keeps the lookup
        // cheap for large sets; the sweep removes the unseen ones.
        if (const FileStamp* stored = pathSet_->MarkSeen(path)) {
            if (reads_ == RescanReads::ChangedFiles && stored->Matches(stamp)) return true;
            UpdateOrAddSong(path, &stamp, &in);
        } else {
            AddSong(path, stamp, &in);
        }
    }
    return true;
}

}  // namespace melodeck
