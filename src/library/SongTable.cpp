#include "library/SongTable.h"

#include <cstdio>
#include <mutex>

#include "library/CacheFile.h"
#include "library/FolderClassifier.h"
#include "library/SongRecord.h"
#include "mediainfo/MediaType.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/propdb/PropCursor.h"
#include "platform/propdb/PropVolume.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

using propdb::PropId;

const uint32_t kPathId = PropId(COLUMN_FILEPATH);
const uint32_t kAlbumId = PropId(COLUMN_ALBUM);
const uint32_t kTitleId = PropId(COLUMN_TITLE);
const uint32_t kArtistId = PropId(COLUMN_ARTIST);
const uint32_t kGenreId = PropId(COLUMN_GENRE);
const uint32_t kComposerId = PropId(COLUMN_COMPOSER);
const uint32_t kStampId = propdb::kRecordStamp;

std::vector<propdb::PropertyDesc> SongProperties() {
    return {{u"filepath", kPathId}, {u"album", kAlbumId}, {u"title", kTitleId},
            {u"artist", kArtistId}, {u"genre", kGenreId}, {u"composer", kComposerId}};
}

std::vector<propdb::SortOrderDesc> SongSortOrders() {
    return {
        {{kPathId}, propdb::kSortUnique},
        {{kArtistId}, 0},
        {{kArtistId, kAlbumId}, 0},
        {{kAlbumId}, 0},
        {{kGenreId}, 0},
        {{kGenreId, kArtistId}, 0},
        {{kGenreId, kArtistId, kAlbumId}, 0},
        {{kComposerId}, 0},
        {{kComposerId, kArtistId}, 0},
        {{kComposerId, kAlbumId}, 0},
    };
}

propdb::PropValues ToFilters(const ColumnFilters& filters) {
    propdb::PropValues out;
    for (const auto& f : filters)
        out.emplace_back(PropId(static_cast<uint32_t>(f.first)), f.second);
    return out;
}

bool IsAudio(std::u16string_view path) {
    return (GetMediaType(path) & MEDIA_ANY_SONG) != 0;
}

const std::u16string& ValueOr(const propdb::PropRecord& r, uint32_t id) {
    static const std::u16string kEmpty;
    const std::u16string* v = r.ValueOf(id);
    return v ? *v : kEmpty;
}

}  // namespace

SongTable::SongTable(const DeviceFileSystem& files, propdb::PropVolume* volume,
                     SongInfoReader* reader, const LibraryConfig* config,
                     const StorageCardSet* cards)
    : files_(files),
      volume_(volume),
      reader_(reader),
      config_(config),
      cards_(cards),
      walker_(files) {}

SongTable::~SongTable() {
    // At the end there is no one to tell; the next start rebuilds a cache it cannot read.
    if (ready_ && !(volume_ && volume_->IsReadOnly())) (void)SaveCache();
}

std::unique_ptr<propdb::PropCursor> SongTable::Cursor(int sortOrder) const {
    return volume_ ? volume_->OpenCursor(databaseName_, sortOrder) : nullptr;
}

bool SongTable::Open(std::u16string_view name) {
    if (ready_ || !volume_ || !reader_ || !config_) return ready_;
    lists_ = ValueLists::ForOpen();
    isCard_ = !name.empty();
    name_ = isCard_ ? std::u16string(name) : std::u16string(kDeviceTableName);
    // A card named "device" would share the device's database and cache file.
    databaseName_ = isCard_ && name_ == kDeviceTableName ? u"device (card)" : name_;
    if (!volume_->DatabaseExists(databaseName_) &&
        !volume_->CreateDatabase(databaseName_, 0, SongProperties(), SongSortOrders())) {
        diag::Report("SongTable::Open: cannot create database %s",
                     text::ToUtf8(databaseName_).c_str());
        return false;
    }
    writeCursor_ = Cursor(0);
    if (!writeCursor_) return false;
    {
        std::lock_guard lock(lock_);
        CacheFile::Read(files_, CacheFilePath(), lists_.InFileOrder());
    }
    ready_ = true;
    return true;
}

std::u16string SongTable::CacheFilePath() const {
    if (!isCard_) return config_->DeviceCacheFile();
    return config_->dataFolder + (databaseName_ == name_ ? name_ : u"device (card)") + u".cache";
}

std::u16string SongTable::CardRoot() const {
    return isCard_ ? u"\\" + name_ : std::u16string();
}

void SongTable::Enable(bool on) {
    alive_.store(on);
    if (on) {
        walker_.Rearm();
    } else {
        walker_.Cancel();
    }
}

bool SongTable::ReadInfo(std::u16string_view path, SongInfo* info, const DeviceFolder* in) {
    info->Clear();
    if (in ? reader_->ReadIn(*in, path, info) : reader_->Read(path, info)) return true;
    // A film named like a song (video and no sound in an .mp4) has no song type.
    if (!(info->type & MEDIA_ANY_SONG)) return false;
    // A file that vanished since it was enumerated is not stored with empty tags.
    return files_.Exists(path);
}

void SongTable::AddValues(const SongInfo& info) {
    const std::u16string* const values[] = {&info.artist, &info.album, &info.genre,
                                            &info.composer};  // slot order
    for (std::size_t slot = 0; slot < 4; ++slot) {
        if (!values[slot]->empty()) lists_.Insert(slot, *values[slot]);
    }
}

bool SongTable::AddSong(std::u16string_view path, const FileStamp& stamp, const DeviceFolder* in) {
    if (!ready_) return false;
    SongInfo info;
    if (!ReadInfo(path, &info, in)) return false;
    const SongRecord r = SongRecord::From(text::Cut(path), info);
    {
        std::lock_guard lock(lock_);
        AddValues(info);
    }
    // A path already stored makes the append fail; that is the answer, not an error.
    return writeCursor_->Append({{kPathId, r.filePath},
                                 {kAlbumId, text::Cut(r.album)},
                                 {kTitleId, text::Cut(r.title)},
                                 {kArtistId, text::Cut(r.artist)},
                                 {kGenreId, text::Cut(r.genre)},
                                 {kComposerId, text::Cut(r.composer)},
                                 {kStampId, stamp.ToText()}});
}

void SongTable::UpdateOrAddSong(std::u16string_view path, const FileStamp* stamp,
                                const DeviceFolder* in) {
    if (!ready_ || !IsAudio(path)) return;
    writeCursor_->SetQuery({kTitleId, kAlbumId, kArtistId, kGenreId, kComposerId, kStampId},
                           {{kPathId, std::u16string(path)}});
    propdb::PropRecord record;
    if (!writeCursor_->Next(&record)) {
        AddSong(path, stamp ? *stamp : FileStamp(), in);
        return;
    }
    SongInfo info;
    if (!ReadInfo(path, &info, in)) return;
    const std::pair<uint32_t, const std::u16string*> fields[] = {{kTitleId, &info.title},
                                                                 {kAlbumId, &info.album},
                                                                 {kArtistId, &info.artist},
                                                                 {kGenreId, &info.genre},
                                                                 {kComposerId, &info.composer}};
    bool same = true;
    for (const auto& [id, value] : fields) {
        const std::u16string* stored = record.ValueOf(id);
        if (stored && *stored != text::Cut(*value)) same = false;
    }
    propdb::PropValues values;
    if (!same) {
        for (const auto& [id, value] : fields) values.emplace_back(id, text::Cut(*value));
    }
    if (stamp) {
        std::u16string text = stamp->ToText();
        if (text != ValueOr(record, kStampId)) values.emplace_back(kStampId, std::move(text));
    }
    if (!values.empty()) writeCursor_->WriteCurrent(values);
}

void SongTable::RenameSong(std::u16string_view oldPath, std::u16string_view newPath) {
    if (!ready_ || !IsAudio(newPath)) return;
    auto cursor = Cursor(0);
    if (!cursor) return;
    cursor->SetQuery({kPathId}, {{kPathId, std::u16string(oldPath)}});
    if (!cursor->Next(nullptr)) return;
    SongInfo info;
    (void)ReadInfo(newPath, &info);  // an unreadable file keeps its name as the row
    cursor->WriteCurrent({{kPathId, text::Cut(newPath)}, {kTitleId, text::Cut(info.title)}});
}

void SongTable::RemoveSong(std::u16string_view path) {
    if (!ready_ || !IsAudio(path)) return;
    if (auto cursor = Cursor(0)) cursor->DeleteMatching({{kPathId, std::u16string(path)}});
}

void SongTable::RemoveFolder(std::optional<std::u16string_view> oldFolder,
                             std::optional<std::u16string_view> newFolder) {
    if (!ready_) return;
    // An empty old folder never acts as a prefix (it would remove every song).
    if (oldFolder && !oldFolder->empty()) {
        if (auto cursor = Cursor(0)) {
            cursor->SetQuery({kPathId}, {});
            propdb::PropRecord r;
            while (cursor->Next(&r)) {
                if (IsBelow(ValueOr(r, kPathId), *oldFolder)) cursor->DeleteCurrent();
            }
        }
        RebuildValueLists();
    }
    if (newFolder && !newFolder->empty()) {
        walkMode_ = kWalkAdd;
        walker_.Rearm();
        if (alive_.load()) walker_.Walk(*newFolder, *this);
        walker_.ReportTooLong();
    }
}

bool SongTable::ReadValues(ValueListsRebuild* fresh) {
    auto cursor = Cursor(0);
    return cursor &&
           cursor->ReadAll({kArtistId, kAlbumId, kGenreId, kComposerId}, {},
                           [&](const std::u16string_view* v) {
                               fresh->Add(v);
                               return alive_.load();
                           }) &&
           alive_.load();
}

void SongTable::RebuildValueLists() {
    if (!ready_) return;
    ValueListsRebuild fresh;
    if (ReadValues(&fresh)) SwapInLists(&fresh);
}

void SongTable::SwapInLists(ValueListsRebuild* fresh) {
    if (!alive_.load()) return;  // the old lists stay
    std::lock_guard lock(lock_);
    fresh->Lists().KeepSpellingsOf(lists_);
    std::swap(lists_, fresh->Lists());
}

void SongTable::LearnSpellings() {
    if (lists_.spellingsKnown) return;
    ValueListsRebuild fresh;
    if (ReadValues(&fresh)) lists_.LearnSpellings(&fresh.Lists());
}

std::vector<ColumnFilters> SongTable::Lookups(const ColumnFilters& filters) {
    std::vector<ColumnFilters> out(1);
    if (filters.empty()) return out;
    std::lock_guard lock(lock_);
    LearnSpellings();
    for (const auto& [column, value] : filters) {
        std::vector<ColumnFilters> next;
        for (const std::u16string& spelling : lists_.SpellingsOf(column, value)) {
            for (const ColumnFilters& f : out) {
                next.push_back(f);
                next.back().emplace_back(column, spelling);
            }
        }
        out = std::move(next);
    }
    return out;
}

bool SongTable::SaveCache() {
    if (!ready_) return false;
    std::lock_guard lock(lock_);
    return CacheFile::Write(files_, CacheFilePath(), lists_.InFileOrder());
}

void SongTable::ListSongs(int sortOrder, const ColumnFilters& filters, KeyedList* out) {
    if (!ready_ || !out) return;
    auto cursor = Cursor(sortOrder);
    if (!cursor || !alive_.load()) return;
    // The caller sorts songs by title (then path), so a whole table is read as stored.
    for (const ColumnFilters& lookup : Lookups(filters)) {
        cursor->ReadAll(
            {kTitleId, kPathId}, ToFilters(lookup),
            [&](const std::u16string_view* v) {
                out->Add(v[0], v[1], 0);
                return alive_.load();
            },
            propdb::PropCursor::RowOrder::Any);
    }
}

void SongTable::ListValues(int sortOrder, int column, const ColumnFilters& filters,
                           KeyedList* out) {
    if (!ready_ || !out || column < 0 || column >= kSongColumns) return;
    auto cursor = Cursor(sortOrder);
    const uint32_t id = PropId(static_cast<uint32_t>(column));
    if (!cursor || !alive_.load()) return;
    std::vector<std::u16string> values;
    for (const ColumnFilters& lookup : Lookups(filters)) {
        const std::size_t first = values.size();
        cursor->ReadAll({id}, ToFilters(lookup), [&](const std::u16string_view* v) {
            if (values.size() == first || v[0] != values.back()) values.emplace_back(v[0]);
            return alive_.load();
        });
    }
    // Each value as its list spells it, as the lists without filters show it.
    std::lock_guard lock(lock_);
    for (const std::u16string& v : values)
        out->InsertSorted(lists_.Listed(column, v), std::nullopt, 1);
}

void SongTable::CopyValueList(int column, KeyedList* out) {
    if (!ready_ || !out) return;
    std::lock_guard lock(lock_);
    StringList* list = lists_.ForColumn(column);
    if (!list) return;
    std::lock_guard listLock(list->UserLock());
    out->AppendTexts(*list, std::nullopt, 1);
}

bool SongTable::FindSong(std::u16string_view path, SongInfo* info) {
    if (!ready_) return false;
    auto cursor = Cursor(0);
    if (!cursor) return false;
    cursor->SetQuery({kTitleId, kAlbumId, kArtistId, kGenreId, kComposerId},
                     {{kPathId, std::u16string(path)}});
    propdb::PropRecord r;
    if (!cursor->Next(&r)) return false;
    info->Clear();
    info->title = ValueOr(r, kTitleId);
    info->album = ValueOr(r, kAlbumId);
    info->artist = ValueOr(r, kArtistId);
    info->genre = ValueOr(r, kGenreId);
    info->composer = ValueOr(r, kComposerId);
    info->type = GetMediaType(path);
    return true;
}

int64_t SongTable::SongCount() {
    if (!ready_) return 0;
    auto cursor = Cursor(0);
    return cursor ? cursor->Count({}) : 0;
}

std::vector<std::u16string> SongTable::ValueListCopy(int column) {
    std::lock_guard lock(lock_);
    StringList* list = lists_.ForColumn(column);
    return list ? list->ToVector() : std::vector<std::u16string>{};
}

}  // namespace melodeck
