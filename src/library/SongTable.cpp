/*
 * Stores the songs of one storage, the device or a card, as records in a database on the shared
 * volume, keyed by path, and keeps lists of their artists, albums, genres and composers in memory,
 * cached in a file. Open has to succeed first; until it sets ready_ the record and list methods do
 * nothing or report failure. Changes come in through the add, update, rename and remove methods,
 * while queries open a cursor of their own and append to the caller's list. lock_ guards the value
 * lists and the album owner map, which both threads use. alive_ ends long reads at the next row
 * once the table is disabled.
 */
#include "library/SongTable.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "library/AlbumOwners.h"
#include "library/CacheFile.h"
#include "library/FolderClassifier.h"
#include "library/SongRecord.h"
#include "mediainfo/MediaType.h"
#include "mediainfo/TagValue.h"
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
const uint32_t kAlbumArtistId = PropId(COLUMN_ALBUM_ARTIST);
const uint32_t kTrackId = PropId(COLUMN_TRACK);
const uint32_t kDiscId = PropId(COLUMN_DISC);
const uint32_t kYearId = PropId(COLUMN_YEAR);
// Written with the records by AddSong and UpdateOrAddSong though SongProperties does not list it:
// the volume's own code defines this id.
const uint32_t kStampId = propdb::kRecordStamp;

// The properties tables have had from the start, then those added since (a volume of
// an older program gets them when it is opened).
std::vector<propdb::PropertyDesc> SongProperties() {
    // Open compares the length of this list with the number of properties in the volume to see
    // whether columns are missing. A new column must therefore make the list longer; swapping one
    // for another would go unnoticed.
    return {{u"filepath", kPathId},
            {u"album", kAlbumId},
            {u"title", kTitleId},
            {u"artist", kArtistId},
            {u"genre", kGenreId},
            {u"composer", kComposerId},
            {u"albumartist", kAlbumArtistId},
            {u"track", kTrackId},
            {u"disc", kDiscId},
            {u"year", kYearId}};
}

// Zero means the tag gave no number and is stored as empty text, so 0 becomes "" and 12 becomes
// "12". The digits are plain ASCII, which is why copying them char by char into UTF-16 is enough.
std::u16string NumberText(uint16_t n) {
    if (n == 0) return {};
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// The stored values of a song that a rescan compares, as stored (cut texts, digits).
propdb::PropValues TagValues(const SongInfo& info) {
    // Texts are cut here just as they are stored. Without the cut an overlong title would differ
    // from its own record at each rescan and be written again. Path and stamp are left out because
    // the callers add them when they apply.
    return {{kTitleId, text::Cut(info.title)},       {kAlbumId, text::Cut(info.album)},
            {kArtistId, text::Cut(info.artist)},     {kGenreId, text::Cut(info.genre)},
            {kComposerId, text::Cut(info.composer)}, {kAlbumArtistId, text::Cut(info.albumArtist)},
            {kTrackId, NumberText(info.track)},      {kDiscId, NumberText(info.disc)},
            {kYearId, NumberText(info.year)}};
}

// The unique order on the path is what makes a second append of the same path fail, and AddSong
// relies on that to refuse duplicates.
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

// Expects stored columns. The album owner is no property of the table, so ListSongs takes that
// filter out before it calls this. No filters give an empty result, which reads the whole table.
propdb::PropValues ToFilters(const ColumnFilters& filters) {
    propdb::PropValues out;
    for (const auto& f : filters)
        out.emplace_back(PropId(static_cast<uint32_t>(f.first)), f.second);
    return out;
}

// Each owner once, ignoring case.
void AddOwner(std::vector<std::u16string>* owners, std::u16string_view owner) {
    // The first spelling met is kept: "Abba" followed by "ABBA" leaves "Abba". An empty owner
    // counts as an entry too, so an album with owned and unowned songs has two.
    if (std::none_of(owners->begin(), owners->end(),
                     [&](const std::u16string& o) { return text::EqualsNoCase(o, owner); })) {
        owners->emplace_back(owner);
    }
}

bool IsAudio(std::u16string_view path) {
    return (GetMediaType(path) & MEDIA_ANY_SONG) != 0;
}

// The result refers into the record or to the shared empty text, so it must not be used after the
// record is gone or read over.
const std::u16string& ValueOr(const propdb::PropRecord& r, uint32_t id) {
    static const std::u16string kEmpty;
    const std::u16string* v = r.ValueOf(id);
    return v ? *v : kEmpty;
}

}  // namespace

// Null pointers are accepted here and turned down by Open.
SongTable::SongTable(const DeviceFileSystem& files, propdb::PropVolume* volume,
                     SongInfoReader* reader, const LibraryConfig* config,
                     const StorageCardSet* cards)
    : files_(files),
      volume_(volume),
      reader_(reader),
      config_(config),
      cards_(cards),
      walker_(files) {}

// Saving uses files_, config_ and volume_, so these must outlive the table. A table that was not
// opened, or whose volume is read-only, writes nothing.
SongTable::~SongTable() {
    // At the end there is no one to tell; the next start rebuilds a cache it cannot read.
    if (ready_ && !(volume_ && volume_->IsReadOnly())) (void)SaveCache();
}

// Each call opens a separate cursor, so a query does not move writeCursor_ from the record it
// stands on. The result can be null, and callers have to check it.
std::unique_ptr<propdb::PropCursor> SongTable::Cursor(int sortOrder) const {
    return volume_ ? volume_->OpenCursor(databaseName_, sortOrder) : nullptr;
}

// An empty name opens the device's table, any other name a card's. A second call after success
// changes nothing and returns true; after a failure ready_ is still false, so Open may be tried
// again.
bool SongTable::Open(std::u16string_view name) {
    if (ready_ || !volume_ || !reader_ || !config_) return ready_;
    lists_ = ValueLists::ForOpen();
    isCard_ = !name.empty();
    name_ = isCard_ ? std::u16string(name) : std::u16string(kDeviceTableName);
    // A card named "device" would share the device's database and cache file.
    databaseName_ = isCard_ && name_ == kDeviceTableName ? u"device (card)" : name_;
    // A missing database is created, and failing at that ends Open. One with fewer properties than
    // SongProperties gets the rest, unless the volume is read-only. When that addition fails it is
    // reported, and the table still opens with the columns it has.
    if (!volume_->DatabaseExists(databaseName_)) {
        if (!volume_->CreateDatabase(databaseName_, 0, SongProperties(), SongSortOrders())) {
            diag::Report("SongTable::Open: cannot create database %s",
                         text::ToUtf8(databaseName_).c_str());
            return false;
        }
    } else if (volume_->Properties(databaseName_).size() < SongProperties().size() &&
               !volume_->IsReadOnly() && !volume_->AddProperties(databaseName_, SongProperties())) {
        // The table of an older program: its records' stamps are emptied with it, so the
        // next scan reads every file once for the new columns.
        diag::Report("SongTable::Open: cannot add the new columns to %s",
                     text::ToUtf8(databaseName_).c_str());
    }
    // Kept open for AddSong and UpdateOrAddSong, which run once per file in a scan; the other
    // methods open a cursor when they need one.
    writeCursor_ = Cursor(0);
    if (!writeCursor_) return false;
    {
        // The result of the read is not checked: a missing or unreadable cache does not keep the
        // table from opening. The lists must be read in the order SaveCache writes them, hence
        // InFileOrder in both places.
        std::lock_guard lock(lock_);
        CacheFile::Read(files_, CacheFilePath(), lists_.InFileOrder());
    }
    ready_ = true;
    return true;
}

// The names differ only for a card called like the device table. A card "Music" gets "Music.cache"
// in the data folder, while a card "device" gets "device (card).cache" and leaves the device's
// file alone.
std::u16string SongTable::CacheFilePath() const {
    if (!isCard_) return config_->DeviceCacheFile();
    return config_->dataFolder + (databaseName_ == name_ ? name_ : u"device (card)") + u".cache";
}

// A card "Music" has the root "\Music"; the device's root is the empty text.
std::u16string SongTable::CardRoot() const {
    return isCard_ ? u"\\" + name_ : std::u16string();
}

void SongTable::Enable(bool on) {
    // alive_ is stored before the walker is cancelled because RemoveFolder rearms the walker and
    // then checks alive_. A cancel that came before the rearm is thus still seen through alive_,
    // and one that comes after it stays in the walker.
    alive_.store(on);
    if (on) {
        walker_.Rearm();
    } else {
        walker_.Cancel();
    }
}

// Returns whether the file may be stored, which is more than whether it had tags: a song without
// tags passes with empty texts as long as its type is a song's and the file still exists. The info
// is cleared first because the reader leaves it untouched for a missing file.
bool SongTable::ReadInfo(std::u16string_view path, SongInfo* info, const DeviceFolder* in) {
    info->Clear();
    if (in ? reader_->ReadIn(*in, path, info) : reader_->Read(path, info)) return true;
    // A film named like a song (video and no sound in an .mp4) has no song type.
    if (!(info->type & MEDIA_ANY_SONG)) return false;
    // A file that vanished since it was enumerated is not stored with empty tags.
    return files_.Exists(path);
}

// The caller holds lock_. A new song can give its album another owner, so the owner map is marked
// for rebuilding. Empty tags are not listed; HasSongsWithout answers for them.
void SongTable::AddValues(const SongInfo& info) {
    albumOwnersKnown_ = false;
    const std::u16string* const values[] = {&info.artist, &info.album, &info.genre,
                                            &info.composer};  // slot order
    for (std::size_t slot = 0; slot < 4; ++slot) {
        if (!values[slot]->empty()) lists_.Insert(slot, *values[slot]);
    }
}

// Returns false when the table is not open, when ReadInfo turns the file down, and when the path
// is already stored.
bool SongTable::AddSong(std::u16string_view path, const FileStamp& stamp, const DeviceFolder* in) {
    if (!ready_) return false;
    SongInfo info;
    if (!ReadInfo(path, &info, in)) return false;
    const SongRecord r = SongRecord::From(text::Cut(path), info);
    {
        // The tags were read before the lock was taken, so a query on the main thread does not
        // wait for file access.
        std::lock_guard lock(lock_);
        AddValues(info);
    }
    propdb::PropValues values = TagValues(info);
    values.emplace_back(kPathId, r.filePath);
    values.emplace_back(kStampId, stamp.ToText());
    // A path already stored makes the append fail; that is the answer, not an error.
    return writeCursor_->Append(values);
}

// Looks the path up and either adds the song or writes what differs. Without a stamp a new record
// gets an empty one and an existing record keeps its own. Changed tags do not reach the value
// lists here; RebuildValueLists or SwapInLists brings those up to date.
void SongTable::UpdateOrAddSong(std::u16string_view path, const FileStamp* stamp,
                                const DeviceFolder* in) {
    if (!ready_ || !IsAudio(path)) return;
    writeCursor_->SetQuery({kTitleId, kAlbumId, kArtistId, kGenreId, kComposerId, kAlbumArtistId,
                            kTrackId, kDiscId, kYearId, kStampId},
                           {{kPathId, std::u16string(path)}});
    propdb::PropRecord record;
    // A successful Next leaves writeCursor_ on the record found, and WriteCurrent below writes to
    // that record. Nothing in between may move this cursor.
    if (!writeCursor_->Next(&record)) {
        AddSong(path, stamp ? *stamp : FileStamp(), in);
        return;
    }
    SongInfo info;
    if (!ReadInfo(path, &info, in)) return;
    propdb::PropValues fields = TagValues(info);
    bool same = true;
    for (const auto& [id, value] : fields) {
        const std::u16string* stored = record.ValueOf(id);
        if (stored && *stored != value) same = false;
    }
    // Collects the smallest write needed. Same tags and a new stamp write one field, changed tags
    // write all nine tag fields plus the stamp if it differs, and no difference writes nothing.
    propdb::PropValues values;
    if (!same) values = std::move(fields);
    if (stamp) {
        std::u16string text = stamp->ToText();
        if (text != ValueOr(record, kStampId)) values.emplace_back(kStampId, std::move(text));
    }
    if (!values.empty()) writeCursor_->WriteCurrent(values);
}

// Path and title are replaced; the other tags and the stamp stay as stored. When the old path has
// no record, nothing is written and the new file is not added.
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

// The song's artist, album, genre and composer stay in the value lists, since other songs may
// share them; RebuildValueLists drops those no longer used.
void SongTable::RemoveSong(std::u16string_view path) {
    if (!ready_ || !IsAudio(path)) return;
    if (auto cursor = Cursor(0)) cursor->DeleteMatching({{kPathId, std::u16string(path)}});
}

// The two halves are independent. An old folder alone removes its songs, a new one alone adds its
// files, and both together make a move: the old records are deleted and the files are read afresh
// at their new place.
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
        // The deleted songs may have been the last of an artist or album, so the lists are read
        // again from the records that remain.
        RebuildValueLists();
    }
    if (newFolder && !newFolder->empty()) {
        // Has to be set before Walk, which receives this table as the target of what it finds.
        walkMode_ = kWalkAdd;
        walker_.Rearm();
        if (alive_.load()) walker_.Walk(*newFolder, *this);
        walker_.ReportTooLong();
    }
}

// True means the table was read to its end. A stopped read gives false, and callers then drop the
// partial lists. The columns are asked for in the slot order AddValues uses: artist, album, genre,
// composer.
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

// The whole table is read without holding lock_, so queries go on with the old lists until the
// short swap at the end.
void SongTable::RebuildValueLists() {
    if (!ready_) return;
    ValueListsRebuild fresh;
    if (ReadValues(&fresh)) SwapInLists(&fresh);
}

void SongTable::SwapInLists(ValueListsRebuild* fresh) {
    if (!alive_.load()) return;  // the old lists stay
    std::lock_guard lock(lock_);
    // Needs the old lists, so it comes before the swap. Afterwards the old lists sit in the
    // caller's object and are freed there, outside the lock.
    fresh->Lists().KeepSpellingsOf(lists_);
    std::swap(lists_, fresh->Lists());
    albumOwnersKnown_ = false;
}

// The caller holds lock_. The table is read the first time a filter needs the spellings; a read
// cut short leaves the flag unset, and the next lookup tries again.
void SongTable::LearnSpellings() {
    if (lists_.spellingsKnown) return;
    ValueListsRebuild fresh;
    if (ReadValues(&fresh)) lists_.LearnSpellings(&fresh.Lists());
}

// Turns filters into sets of exact stored values, one set for each combination of spellings. An
// artist stored in two spellings and an album in three give 1 x 2 x 3 = 6 sets, and the caller
// reads the table once per set. No filters give one empty set, hence one read of everything; a
// value without spellings leaves no set and so no result.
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

// Appends to the list without sorting it. When places are wanted, one is pushed for each song
// added, in the same order, so the caller can pair them by position.
void SongTable::ListSongs(int sortOrder, const ColumnFilters& filters, KeyedList* out,
                          std::vector<SongPlace>* places) {
    if (!ready_ || !out) return;
    auto cursor = Cursor(sortOrder);
    if (!cursor || !alive_.load()) return;
    ColumnFilters stored;
    std::u16string owner;
    for (const ColumnFilter& f : filters) {
        // The owner is worked out from the songs and not stored, so it cannot be a cursor filter.
        // The matching songs are read first and sorted out by owner afterwards.
        if (f.first == COLUMN_ALBUM_OWNER) {
            owner = f.second;
        } else {
            stored.push_back(f);
        }
    }
    if (owner.empty() && !places) {
        // The caller sorts songs by title (then path), so a whole table is read as stored.
        for (const ColumnFilters& lookup : Lookups(stored)) {
            cursor->ReadAll(
                {kTitleId, kPathId}, ToFilters(lookup),
                [&](const std::u16string_view* v) {
                    out->Add(v[0], v[1], 0);
                    return alive_.load();
                },
                propdb::PropCursor::RowOrder::Any);
        }
        return;
    }
    // The songs of an album or an artist: few, read with their places and what tells
    // their album's owner.
    struct Song {
        std::u16string title, path;
        SongPlace place;
    };
    std::vector<Song> songs;
    AlbumOwners owners;
    for (const ColumnFilters& lookup : Lookups(stored)) {
        cursor->ReadAll(
            {kTitleId, kPathId, kAlbumId, kDiscId, kTrackId, kAlbumArtistId, kArtistId},
            ToFilters(lookup),
            [&](const std::u16string_view* v) {
                songs.push_back({std::u16string(v[0]),
                                 std::u16string(v[1]),
                                 {std::u16string(v[2]), TagNumber(v[3]), TagNumber(v[4])}});
                // Called once for each song pushed, so that OwnerOf(i) below answers for songs[i].
                // Skipping a row in one of the two would shift the owners.
                owners.Add(v[2], v[5], v[6], v[1]);
                return alive_.load();
            },
            propdb::PropCursor::RowOrder::Any);
    }
    // An empty owner means no owner was asked for and lets all songs through. Songs that have no
    // owner are asked for with kNoOwnerFilter instead.
    const auto ownersMatch = [&](std::u16string_view of) {
        if (owner.empty()) return true;
        return owner == kNoOwnerFilter ? of.empty() : text::EqualsNoCase(of, owner);
    };
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (!ownersMatch(owners.OwnerOf(i))) continue;
        out->Add(songs[i].title, songs[i].path, 0);
        if (places) places->push_back(std::move(songs[i].place));
    }
}

// lock_ is taken for the last step alone: Lookups takes it itself, and the reads before that need
// no lock.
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
            // Drops runs of equal values: Abba, Abba, Beck leaves two. The test against first
            // comes before back() because the vector may still be empty. Repeats further apart
            // stay until the insertion below.
            if (values.size() == first || v[0] != values.back()) values.emplace_back(v[0]);
            return alive_.load();
        });
    }
    // Each value as its list spells it, as the lists without filters show it.
    std::lock_guard lock(lock_);
    for (const std::u16string& v : values)
        out->InsertSorted(lists_.Listed(column, v), std::nullopt, 1);
}

// Entries carry flag 1 and no value, as in ListValues, whereas songs carry 0 and their path. lock_
// is taken before the list's own lock, and it also keeps SwapInLists from replacing the list
// during the copy. A column without a list leaves the output as it was.
void SongTable::CopyValueList(int column, KeyedList* out) {
    if (!ready_ || !out) return;
    std::lock_guard lock(lock_);
    StringList* list = lists_.ForColumn(column);
    if (!list) return;
    std::lock_guard listLock(list->UserLock());
    out->AppendTexts(*list, std::nullopt, 1);
}

// A missing tag is stored as empty text, so the filter asks for exactly that. The first row
// settles the answer, and returning false ends the read.
bool SongTable::HasSongsWithout(int column) {
    if (!ready_) return false;
    auto cursor = Cursor(0);
    bool found = false;
    if (cursor && alive_.load()) {
        cursor->ReadAll(
            {kPathId}, {{PropId(static_cast<uint32_t>(column)), u""}},
            [&](const std::u16string_view*) {
                found = true;
                return false;
            },
            propdb::PropCursor::RowOrder::Any);
    }
    return found;
}

// The caller holds lock_. The map is kept until AddValues or SwapInLists marks it outdated.
void SongTable::LearnAlbumOwners() {
    if (albumOwnersKnown_) return;
    albumOwners_.clear();
    auto cursor = Cursor(0);
    if (!cursor) return;
    AlbumOwners owners;
    std::vector<uint32_t> albumOf;  // per song, its album's number
    std::unordered_map<std::u16string, uint32_t> albumIds;
    std::vector<std::vector<std::u16string>*> albums;  // rehashing keeps them
    const bool read = cursor->ReadAll(
        {kAlbumId, kAlbumArtistId, kArtistId, kPathId}, {},
        [&](const std::u16string_view* v) {
            if (v[0].empty()) return alive_.load();  // the unknown album has no owners
            // Albums are numbered by case-folded name in the order met. "Hits", "Live", "HITS"
            // give the numbers 0, 1, 0, because the third finds the key of the first.
            auto [at, added] =
                albumIds.emplace(text::FoldCase(v[0]), static_cast<uint32_t>(albums.size()));
            if (added) albums.push_back(&albumOwners_[at->first]);
            // Songs without an album enter neither albumOf nor owners, so position n means the
            // same song in both.
            albumOf.push_back(at->second);
            owners.Add(v[0], v[1], v[2], v[3]);
            return alive_.load();
        },
        propdb::PropCursor::RowOrder::Any);
    for (std::size_t n = 0; n < owners.Count(); ++n) {
        AddOwner(albums[albumOf[n]], owners.OwnerOf(n));
    }
    // After an interrupted read the flag stays false, and the next call starts again from an empty
    // map.
    albumOwnersKnown_ = read && alive_.load();
}

// Merges into a map that may already hold other tables' owners. With `all` false, albums with a
// single owner here are left out. With it true they count as well, so one owner on the device and
// another on a card add up to two.
void SongTable::AddAlbumOwners(AlbumOwnerMap* owners, bool all) {
    if (!ready_ || !owners) return;
    std::lock_guard lock(lock_);
    LearnAlbumOwners();
    for (const auto& [album, of] : albumOwners_) {
        if (!all && of.size() < 2) continue;
        std::vector<std::u16string>& merged = (*owners)[album];
        for (const std::u16string& owner : of) AddOwner(&merged, owner);
    }
}

// Answers from the record without opening the file. For an unknown path the info is left
// untouched, because it is cleared after the lookup succeeded. The type is not stored and comes
// from the path.
bool SongTable::FindSong(std::u16string_view path, SongInfo* info) {
    if (!ready_) return false;
    auto cursor = Cursor(0);
    if (!cursor) return false;
    cursor->SetQuery({kTitleId, kAlbumId, kArtistId, kGenreId, kComposerId, kAlbumArtistId,
                      kTrackId, kDiscId, kYearId},
                     {{kPathId, std::u16string(path)}});
    propdb::PropRecord r;
    if (!cursor->Next(&r)) return false;
    info->Clear();
    info->title = ValueOr(r, kTitleId);
    info->album = ValueOr(r, kAlbumId);
    info->artist = ValueOr(r, kArtistId);
    info->genre = ValueOr(r, kGenreId);
    info->composer = ValueOr(r, kComposerId);
    info->albumArtist = ValueOr(r, kAlbumArtistId);
    info->track = TagNumber(ValueOr(r, kTrackId));
    info->disc = TagNumber(ValueOr(r, kDiscId));
    info->year = TagNumber(ValueOr(r, kYearId));
    info->type = GetMediaType(path);
    return true;
}

// Zero also stands for a table that is not open or gave no cursor.
int64_t SongTable::SongCount() {
    if (!ready_) return 0;
    auto cursor = Cursor(0);
    return cursor ? cursor->Count({}) : 0;
}

// Returns a copy because SwapInLists may replace the list as soon as the lock is released.
std::vector<std::u16string> SongTable::ValueListCopy(int column) {
    std::lock_guard lock(lock_);
    StringList* list = lists_.ForColumn(column);
    return list ? list->ToVector() : std::vector<std::u16string>{};
}

}  // namespace melodeck
