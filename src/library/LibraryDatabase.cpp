/*
 * Keeps the song library: a worker thread scans storage and applies file changes to the device's
 * table and the cards' tables, and queries merge those tables into one sorted list. Requests set
 * bits in work_ and wake the worker; each Step serves one kind, the device scan first, then cards,
 * changes and the idle report, and sleeps when no bit is left. Open must succeed before requests
 * and queries have an effect. Stop comes before the tables and the volume are released.
 */
#include "library/LibraryDatabase.h"

#include <algorithm>
#include <cstdio>

#include "mediainfo/MediaType.h"
#include "platform/clock/Clock.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

LibraryDatabase::LibraryDatabase(const DeviceFileSystem& files, Clock& clock,
                                 const LibraryConfig& config, SongInfoReader* reader)
    : WorkerThread(clock),
      EventSource(1),
      files_(files),
      clock_(clock),
      config_(config),
      reader_(reader),
      displayOrder_(config.collationLocale) {}

LibraryDatabase::~LibraryDatabase() {
    // The worker uses the tables and the tables use the volume, so they are taken down in that
    // order.
    Stop();
    StopThread();
    cards_.reset();  // each table saves its cache
    deviceTable_.reset();
    volume_.Unmount();
}

bool LibraryDatabase::Open(LibraryHost* host, PlaylistTracker* playlists) {
    // A second call changes nothing: the host and playlists of the first successful one stay.
    if (open_) return true;
    host_ = host;
    playlists_ = playlists;
    if (!reader_) return false;
    std::string hostPath;
    std::string error;
    if (!files_.ToHostPath(config_.VolumeFile(), &hostPath)) {
        diag::Report("LibraryDatabase::Open: the volume has no host path");
        return false;
    }
    if (!volume_.Mount(hostPath, &error)) {
        // What is stored stays readable while nothing can be written.
        std::string stored;
        if (!volume_.MountStored(hostPath, &stored)) {
            diag::Report("LibraryDatabase::Open: cannot mount the volume: %s", error.c_str());
            return false;
        }
        diag::Report("LibraryDatabase::Open: %s; the stored library is read and not updated",
                     error.c_str());
        // From here on AddWork turns each request into an idle report, and SaveCaches returns true
        // without saving.
        readOnly_ = true;
    }
    cards_ = std::make_unique<StorageCardSet>(files_, &volume_, reader_, &config_);
    deviceTable_ = std::make_unique<SongTable>(files_, &volume_, reader_, &config_, cards_.get());
    // A device table that does not open is only reported; the library still counts as open and
    // queries still include the table.
    if (!deviceTable_->Open(u"")) {
        diag::Report("LibraryDatabase::Open: the device table is not ready");
    }
    open_ = true;
    return true;
}

void LibraryDatabase::AddWork(uint32_t bits, bool readEveryFile) {
    // A volume that cannot be written takes no scans and no changes; the listener still
    // hears that the (empty) update is done.
    if (readOnly_) bits = WORK_REPORT_IDLE;
    {
        // The bits change under the lock, so the worker cannot miss them between testing work_ and
        // going to sleep. readEveryFile_ is set before the bits, so a Step that sees the new scan
        // also reads the files it asks for.
        std::lock_guard lock(wakeMutex_);
        if (readEveryFile) readEveryFile_.store(true);
        work_.fetch_or(bits);
        idle_.store(false);
    }
    wake_.notify_all();
}

void LibraryDatabase::RequestDeviceScan(RescanReads reads) {
    if (!open_) return;
    // stopping_ may be cleared only once the old worker has ended; one still winding down has to
    // see it.
    if (Wait(0) != kStillActive) {
        // A worker stopped earlier may be started again.
        std::lock_guard lock(wakeMutex_);
        if (stopping_) {
            stopping_ = false;
            deviceTable_->Enable(true);
            for (SongTable* t : cards_->PresentTables()) t->Enable(true);
        }
    }
    const bool everyFile = reads == RescanReads::EveryFile;
    // Because of the &&, RescanPresent is called only for an EveryFile request; a ChangedFiles
    // request leaves the cards alone.
    const bool cardsToo = everyFile && cards_->RescanPresent();
    AddWork(cardsToo ? WORK_SCAN_DEVICE | WORK_SCAN_CARDS : uint32_t{WORK_SCAN_DEVICE}, everyFile);
    Start();  // does nothing while the worker runs
    SetPriority(kWorkerPriority);
}

RescanReads LibraryDatabase::ScanReads() const {
    return readEveryFile_.load() ? RescanReads::EveryFile : RescanReads::ChangedFiles;
}

void LibraryDatabase::MediaChanged() {
    if (!open_) return;
    const StorageCardSet::RefreshResult r = cards_->Refresh();
    if (playlists_) playlists_->SetCards(r.presentNames);
    if (r.anyGone && host_) host_->ReloadPlayerPlaylist();
    // With no card waiting, the idle report still gives the listener a finished event.
    AddWork(r.anyWaiting ? WORK_SCAN_CARDS : WORK_REPORT_IDLE);
    MarkAllStale();
}

void LibraryDatabase::WaitUntilIdle() {
    std::unique_lock lock(wakeMutex_);
    // A stop also releases the waiters, so returning from here does not prove that the work was
    // done.
    idleWake_.wait(lock, [this] {
        return stopping_ || (idle_.load() && work_.load() == 0 && changes_.Count() == 0);
    });
}

void LibraryDatabase::Stop() {
    {
        std::lock_guard lock(wakeMutex_);
        // Set under the lock for the same reason as the bits in AddWork: a worker about to sleep
        // must not miss it.
        stopping_ = true;
    }
    RequestStop();
    wake_.notify_all();
    idleWake_.notify_all();
    if (deviceTable_) deviceTable_->Enable(false);
    if (cards_) cards_->DisableAll();
    // Scan requests not yet begun are dropped; entries already in changes_ stay there.
    work_.store(0);
    Wait(kStopWaitMs);
}

void LibraryDatabase::MarkAllStale() {
    if (host_) host_->MarkAllViewsStale();
}

void LibraryDatabase::MarkAllSongsStale() {
    if (host_) host_->MarkAllSongsViewsStale();
}

uint32_t LibraryDatabase::Step() {
    // With both scan bits set, one Step scans the device and the next a card. Each reports a
    // start, but the finish is reported once, when a Step finds no bit left.
    const uint32_t work = work_.load();
    if (work & WORK_SCAN_DEVICE) {
        idleReportDue_ = true;
        // Cleared before the scan, so that a request made meanwhile is served later.
        work_.fetch_and(~uint32_t{WORK_SCAN_DEVICE});
        Report(LIBRARY_UPDATE_STARTED);
        deviceTable_->FullScan(config_.scanRoot, ScanReads());
        MarkAllStale();
        return 1;
    }
    if (work & WORK_SCAN_CARDS) {
        idleReportDue_ = true;
        work_.fetch_and(~uint32_t{WORK_SCAN_CARDS});
        Report(LIBRARY_UPDATE_STARTED);
        ScanCards();
        return 1;
    }
    if (work & WORK_APPLY_CHANGES) {
        // The bit is not cleared here: ApplyChanges does that itself, after its batch.
        idleReportDue_ = true;
        Report(LIBRARY_UPDATE_STARTED);
        ApplyChanges();
        return 1;
    }
    if (work & WORK_REPORT_IDLE) {
        work_.fetch_and(~uint32_t{WORK_REPORT_IDLE});
        idleReportDue_ = true;
        return 1;
    }
    // No work: commit what the scans wrote, report once, then sleep.
    volume_.Flush();
    if (idleReportDue_) {
        idleReportDue_ = false;
        Report(LIBRARY_UPDATE_FINISHED);
    }
    std::unique_lock lock(wakeMutex_);
    // Tested again under the lock, since a request may have come after the bits were read above.
    // In that case idle_ stays false and the wait below returns at once. The finish was reported
    // before taking the lock, so the listener is not called while it is held.
    if (work_.load() == 0) {
        idle_.store(true);
        // Reset only when idle, so that one EveryFile request holds for the device and for the
        // cards, which are scanned in separate Steps.
        readEveryFile_.store(false);
        idleWake_.notify_all();
    }
    wake_.wait(lock, [this] { return stopping_ || work_.load() != 0; });
    return 1;
}

void LibraryDatabase::ScanCards() {
    // One card per Step, so that a device scan requested meanwhile goes before the next card. With
    // two cards waiting, the first Step scans one and sets the bit again; the second scans the
    // other and marks the views stale.
    const int slot = cards_->FirstWaiting();
    if (slot >= 0) {
        SongTable* table = cards_->Table(slot);
        table->FullScan(u"", ScanReads());
        cards_->MarkScanned(slot);
    }
    if (cards_->FirstWaiting() >= 0) {
        // No wake-up is needed: this is the worker itself, and its next Step reads the bit.
        work_.fetch_or(WORK_SCAN_CARDS);
    } else {
        MarkAllStale();
    }
}

SongTable* LibraryDatabase::TableFor(std::u16string_view path) {
    // An empty path, or one that lies on no card, belongs to the device table.
    SongTable* card = path.empty() ? nullptr : cards_->TableFor(path);
    return card ? card : deviceTable_.get();
}

void LibraryDatabase::ApplyChanges() {
    KeyedList batch(TextStorage::Plain);
    {
        // The entries are taken over under the lock but applied without it, so that slow tag
        // reading does not hold up whoever adds changes.
        std::lock_guard lock(changes_.UserLock());
        batch.AppendAllFrom(changes_);
    }
    bool audioChange = false;
    KeyedEntry entry;
    // A stop is noticed between entries; those not yet reached go with the batch.
    for (std::size_t i = 0; i < batch.Count() && !IsStopRequested(); ++i) {
        if (batch.GetEntry(i, &entry)) ApplyEntry(entry, &audioChange);
    }
    // The value lists are rebuilt once for the whole batch, not per entry. Without an audio change
    // they cannot differ, so only the all-songs views are marked stale.
    if (audioChange) {
        deviceTable_->RebuildValueLists();
        for (SongTable* t : cards_->PresentTables()) t->RebuildValueLists();
        MarkAllStale();
    } else {
        MarkAllSongsStale();
    }
    // Cleared first and set again when entries arrived meanwhile, so that an intake
    // racing with this step is never lost.
    work_.fetch_and(~uint32_t{WORK_APPLY_CHANGES});
    if (changes_.Count() > 0) {
        work_.fetch_or(WORK_APPLY_CHANGES);
        // The pause lets further changes gather into the next batch; a stop request ends it early.
        clock_.WaitFor(100, [this] { return IsStopRequested(); });
    }
}

// The key is the old path, the value the new one, and flag 1 marks a folder. For a file, a key
// alone means read it again or add it, and key and value mean a rename. An empty key with a value
// means removal: there newPath is the path of the song to remove.
void LibraryDatabase::ApplyEntry(const KeyedEntry& entry, bool* audioChange) {
    const std::u16string_view oldPath = entry.key;
    const std::optional<std::u16string_view> newPath =
        entry.value ? std::optional<std::u16string_view>(*entry.value) : std::nullopt;
    if (entry.flags & 1) {
        // Folder: songs below the old folder go, the new folder is walked in add mode,
        // each on the table of the storage it lies on.
        const std::optional<std::u16string_view> from =
            oldPath.empty() ? std::nullopt : std::optional<std::u16string_view>(oldPath);
        // For a folder that only appears on a card, oldPath is empty and gives the device table
        // while newPath gives the card's. The second branch then runs: the device table is passed
        // no folder at all, and the card's table walks the new one.
        SongTable* oldTable = TableFor(oldPath);
        SongTable* newTable = newPath ? TableFor(*newPath) : oldTable;
        if (oldTable == newTable) {
            oldTable->RemoveFolder(from, newPath);
        } else {
            oldTable->RemoveFolder(from, std::nullopt);
            newTable->RemoveFolder(std::nullopt, newPath);
        }
        *audioChange = true;
        return;
    }
    const auto isAudio = [](std::u16string_view p) {
        return (GetMediaType(p) & MEDIA_ANY_SONG) != 0;
    };
    if (isAudio(oldPath) || (newPath && isAudio(*newPath))) *audioChange = true;
    if (!oldPath.empty()) {
        SongTable* table = TableFor(oldPath);
        if (newPath) {
            table->RenameSong(oldPath, *newPath);
        } else {
            table->UpdateOrAddSong(oldPath);
        }
    } else if (newPath) {
        TableFor(*newPath)->RemoveSong(*newPath);
    }
}

namespace {

// An album's songs in track order, an artist's by album and then so, others by title.
SongOrder OrderFor(const ColumnFilters& filters) {
    const auto filtersOn = [&](int column) {
        return std::any_of(filters.begin(), filters.end(),
                           [column](const ColumnFilter& f) { return f.first == column; });
    };
    // Album is tested first: filters on artist and album together give Track, a filter on artist
    // alone AlbumTrack.
    if (filtersOn(COLUMN_ALBUM)) return SongOrder::Track;
    return filtersOn(COLUMN_ARTIST) ? SongOrder::AlbumTrack : SongOrder::Title;
}

}  // namespace

std::vector<SongTable*> LibraryDatabase::Tables() {
    std::vector<SongTable*> tables{deviceTable_.get()};
    for (SongTable* t : cards_->PresentTables()) tables.push_back(t);
    return tables;
}

// Results are appended to `out`, which is not cleared. `withoutValue` is written only for value
// lists; a title query, or a library that is not open, leaves it as the caller set it.
void LibraryDatabase::Query(int sortOrder, int displayColumn, const ColumnFilters& filters,
                            KeyedList* out, bool* withoutValue) {
    if (!open_ || !out) return;
    // Room for as many entries as the list had: a list read again is as long as before.
    KeyedList gathered(TextStorage::Pooled, std::max<std::size_t>(256, out->Capacity()), 8192);
    const std::vector<SongTable*> tables = Tables();
    if (displayColumn == COLUMN_TITLE) {
        const SongOrder order = OrderFor(filters);
        std::vector<SongPlace> places;
        // Songs and places are appended table by table in step, so places[i] belongs to the i-th
        // song gathered. Removing or moving entries before SortByPlace would give songs the wrong
        // places.
        for (SongTable* t : tables) {
            t->ListSongs(sortOrder, filters, &gathered,
                         order == SongOrder::Title ? nullptr : &places);
        }
        if (order == SongOrder::Title) {
            displayOrder_.Sort(&gathered);
        } else {
            displayOrder_.SortByPlace(&gathered, places, order == SongOrder::AlbumTrack);
        }
        gathered.TrimBlankFront(3);
        out->AppendAllFrom(gathered);
        return;
    }
    bool without = false;
    for (SongTable* t : tables) {
        if (!filters.empty()) {
            t->ListValues(sortOrder, displayColumn, filters, &gathered);
        } else {
            t->CopyValueList(displayColumn, &gathered);
            // The lists hold no empty value: the records tell.
            if (withoutValue && !without) without = t->HasSongsWithout(displayColumn);
        }
    }
    // Sorting comes first: it brings equal names from different tables together for
    // RemoveDuplicates and blank ones to the front for TrimBlankFront.
    displayOrder_.Sort(&gathered);
    gathered.RemoveDuplicates();
    if (gathered.TrimBlankFront(3) > 0) without = true;
    if (displayColumn == COLUMN_ALBUM && filters.empty()) ListOwnersApart(tables, &gathered);
    out->AppendAllFrom(gathered);
    if (withoutValue) *withoutValue = without;
}

// A name that several owners' albums have is listed once per owner, the owner as the
// entry's value (kEntryOwner).
void LibraryDatabase::ListOwnersApart(const std::vector<SongTable*>& tables, KeyedList* albums) {
    AlbumOwnerMap owners;
    for (SongTable* t : tables) t->AddAlbumOwners(&owners, tables.size() > 1);
    // Only names with two or more owners are split: an album name shared by two artists becomes
    // two entries, while one with a single owner keeps its plain entry.
    std::erase_if(owners, [](const auto& album) { return album.second.size() < 2; });
    if (owners.empty()) return;
    KeyedList apart(TextStorage::Pooled, std::max<std::size_t>(256, albums->Count()), 8192);
    for (const KeyedEntry& e : albums->Snapshot()) {
        // The owner map is keyed by the case-folded name; the entry keeps the spelling it was
        // listed with.
        const auto found = owners.find(text::FoldCase(e.key));
        if (found == owners.end()) {
            apart.Add(e.key, std::nullopt, e.flags);
            continue;
        }
        for (const std::u16string& owner : found->second)
            apart.Add(e.key, owner, e.flags | kEntryOwner);
    }
    // The new entries need their own sort: those of one name have equal keys, so their value, the
    // owner, decides the order.
    displayOrder_.Sort(&apart);
    albums->Clear();
    albums->AppendAllFrom(apart);
}

bool LibraryDatabase::GetSongInfo(std::u16string_view path, SongInfo* info) {
    if (!info) return false;
    info->Clear();
    // A stored record spares reading the file. A path the table does not know, or a library that
    // is not open, falls back to the file's own tags.
    if (open_ && TableFor(path)->FindSong(path, info)) return true;
    return reader_ && reader_->Read(path, info) != 0;
}

bool LibraryDatabase::SaveCaches() {
    if (!open_) return false;
    if (readOnly_) return true;  // the caches on the disk still hold what was stored
    // Both saves run whatever the other returns: the device's result is kept aside and the cards
    // are saved before it is tested.
    const bool device = deviceTable_->SaveCache();
    return cards_->SaveCaches() && device;
}

}  // namespace melodeck
