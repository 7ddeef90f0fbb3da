/*
 * Stores property databases in one SQLite file: three catalog tables describe them, and each
 * database has a table "d<id>" with one text column per property, a stamp column and an index per
 * sort order. LoadInfo turns a name into a cached DatabaseInfo, which the volume's methods and the
 * cursors work from. Record writes gather in a batch transaction between BeginWrite and
 * CommitLocked, while schema changes first commit that batch and then run in a transaction of
 * their own. Connection, caches and batch live in a VolumeState shared with the cursors; LoadInfo
 * and the VolumeState methods expect its mutex to be held.
 */
#include "platform/propdb/PropVolume.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/propdb/PropCursor.h"
#include "platform/propdb/VolumeState.h"
#include "platform/text/Text.h"

namespace melodeck::propdb {
namespace {

// Run at each writable open, hence IF NOT EXISTS. A property's `position` is the number its column
// name is made from, so it must not change once the table exists. `keys` holds property ids in the
// form KeysToText writes.
const char* const kCatalog =
    "CREATE TABLE IF NOT EXISTS catalog_databases("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, type INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS catalog_properties("
    " db INTEGER NOT NULL, position INTEGER NOT NULL, propid INTEGER NOT NULL,"
    " name TEXT NOT NULL, PRIMARY KEY(db, position));"
    "CREATE TABLE IF NOT EXISTS catalog_sortorders("
    " db INTEGER NOT NULL, number INTEGER NOT NULL, keys TEXT NOT NULL,"
    " flags INTEGER NOT NULL, PRIMARY KEY(db, number));";

// Decimal ids joined by commas, in key order: columns 1 and 2 have the ids 65567 and 131103 and
// give "65567,131103".
std::string KeysToText(const std::vector<uint32_t>& keys) {
    std::string out;
    for (uint32_t k : keys) {
        if (!out.empty()) out += ',';
        out += std::to_string(k);
    }
    return out;
}

// The inverse of KeysToText. Empty parts are skipped, so an empty text gives no keys; the other
// parts must be decimal numbers.
std::vector<uint32_t> KeysFromText(const std::string& s) {
    std::vector<uint32_t> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (!part.empty()) out.push_back(static_cast<uint32_t>(std::stoul(part)));
    }
    return out;
}

// True when the file exists and cannot be written, or no one may write it by its mode
// (which root would override).
bool IsReadOnlyFile(const std::string& path) {
    // A missing file fails stat and so does not count as read-only, which lets Mount go on and
    // create it.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 &&
           ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

// Moves a damaged volume aside to the first free name of "<file>.damaged",
// "<file>.damaged.1", ...; past kDamagedCopies the last name is reused. Returns the
// name it took.
std::string MoveAside(const std::string& path) {
    // n = 0 tries ".damaged", n = 1 ".damaged.1", and the last try is ".damaged.99".
    constexpr int kDamagedCopies = 100;
    std::string aside;
    for (int n = 0; n < kDamagedCopies; ++n) {
        aside = path + ".damaged" + (n ? "." + std::to_string(n) : "");
        // RENAME_NOREPLACE tests and renames in one step, so an earlier damaged copy is not
        // overwritten; EEXIST moves on to the next number.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0 ||
            errno != EEXIST) {
            return aside;
        }
    }
    ::rename(path.c_str(), aside.c_str());
    return aside;
}

// Opens the file and checks that it is a sound volume; SQLITE_NOTADB or
// SQLITE_CORRUPT tell the caller to move it aside.
int OpenChecked(const std::string& path, sqlite3** out) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves the connection without a lock of its own: whoever uses it must hold the
    // volume's mutex.
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed to
        // free its memory.
        if (db) sqlite3_close_v2(db);
        return rc;
    }
    // SQLite opens a file it may not write for reading only; every write would fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return SQLITE_READONLY;
    }
    sqlite3_busy_timeout(db, 5000);
    // With extended codes off, errors arrive as their primary code: SQLITE_CORRUPT_INDEX (779)
    // comes as SQLITE_CORRUPT (11). The comparisons in Mount depend on it.
    sqlite3_extended_result_codes(db, 0);
    // Some callers still have the `check` statement alive. sqlite3_close_v2 accepts that and frees
    // the connection once the statement is finalized; sqlite3_close would refuse with SQLITE_BUSY.
    auto fail = [&](int code) {
        sqlite3_close_v2(db);
        return code;
    };
    // sqlite3_open_v2 does not read the file's content yet. This is the first statement that does,
    // so a file that is no database shows up here.
    rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    {
        SqliteStatement check(db, "PRAGMA quick_check");
        if (!check.IsValid())
            return fail(sqlite3_errcode(db) ? sqlite3_errcode(db) : SQLITE_CORRUPT);
        if (!check.Step()) return fail(check.Failed() ? sqlite3_errcode(db) : SQLITE_CORRUPT);
        // A sound file gives the single row "ok"; otherwise the rows describe the damage, and the
        // first one is enough to reject the file.
        if (check.ColumnUtf8(0) != "ok") return fail(SQLITE_CORRUPT);
    }
    // In WAL mode NORMAL does not sync at each commit: a power cut may lose the latest commits but
    // leaves the file consistent.
    rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCatalog, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    *out = db;
    return SQLITE_OK;
}

// Sort order 0 of table "d3" has the index "d3_s0". BeginBulkLoad drops indexes by this name, so
// it must stay the one IndexSql creates.
std::string IndexName(const std::string& table, std::size_t number) {
    return table + "_s" + std::to_string(number);
}

// The index of sort order `number`; `ifNotExists` is "" or "IF NOT EXISTS ".
std::string IndexSql(const std::string& table, std::size_t number, const SortOrderDesc& so,
                     const std::vector<PropertyDesc>& properties, const char* ifNotExists) {
    // The keys become index columns in their given order. With kSortUnique the index is unique
    // over all its keys together: two records may share the first key if a later one differs.
    std::string sql = std::string("CREATE ") + ((so.flags & kSortUnique) ? "UNIQUE " : "") +
                      "INDEX " + ifNotExists + IndexName(table, number) + " ON " + table + "(";
    for (std::size_t k = 0; k < so.keys.size(); ++k) {
        if (k) sql += ", ";
        for (std::size_t i = 0; i < properties.size(); ++i) {
            // A key's column is found by the position of its property. An id without a property
            // would add no column, which is why CreateDatabase checks the keys beforehand.
            if (properties[i].id == so.keys[k]) sql += ColumnName(static_cast<int>(i));
        }
    }
    return sql + ")";
}

// Builds the sort order indexes a database lacks (all but the unique ones during a
// bulk load, or after a crash in one). False when one cannot be built.
bool EnsureIndexes(VolumeState& s, const DatabaseInfo& info) {
    // Indexes that exist cost next to nothing here, so this can run at each load of a database.
    // The first failure ends the loop and leaves the later indexes unbuilt.
    for (std::size_t n = 0; n < info.sortOrders.size(); ++n) {
        const std::string sql =
            IndexSql(info.table, n, info.sortOrders[n], info.properties, "IF NOT EXISTS ");
        if (!ExecSql(s.db, sql.c_str())) return false;
    }
    return true;
}

// A table of a volume made before records had stamps gets its column (every stamp
// empty). False when it has none and cannot get one.
bool EnsureStampColumn(VolumeState& s, const std::string& table) {
    SqliteStatement* has =
        s.Prepare("SELECT count(*) FROM pragma_table_info(?1) WHERE name = 'stamp'");
    if (!has) return false;
    has->BindUtf8(1, table);
    const bool found = has->Step() && has->ColumnInt(0) > 0;
    // The query must be finished before the ALTER TABLE below changes the table it looked at.
    has->Reset();
    if (found) return true;
    // SQLite adds a NOT NULL column only with a default that is not null; existing records then
    // read as ''.
    const std::string sql = "ALTER TABLE " + table + " ADD COLUMN stamp TEXT NOT NULL DEFAULT ''";
    if (!ExecSql(s.db, sql.c_str())) return false;
    // This also destroys the statement `has` points to, so it must not be used after this.
    s.statements.clear();  // the schema changed
    return true;
}

std::shared_ptr<const DatabaseInfo> LoadInfo(VolumeState& s, std::u16string_view name) {
    // A cache hit skips the repairs below. A bulk load relies on that: BeginBulkLoad has put the
    // info into the cache before it drops indexes, so looking the name up during the load does not
    // rebuild them.
    auto cached = s.databases.find(std::u16string(name));
    if (cached != s.databases.end()) return cached->second;
    SqliteStatement* find = s.Prepare("SELECT id FROM catalog_databases WHERE name = ?1");
    // Prepare gives null when nothing is mounted, so callers get null for an unmounted volume as
    // well as for an unknown name.
    if (!find) return nullptr;
    find->BindText(1, name);
    if (!find->Step()) {
        find->Reset();
        return nullptr;
    }
    auto info = std::make_shared<DatabaseInfo>();
    info->id = find->ColumnInt(0);
    find->Reset();
    info->table = "d" + std::to_string(info->id);
    SqliteStatement* props =
        s.Prepare("SELECT propid, name FROM catalog_properties WHERE db = ?1 ORDER BY position");
    SqliteStatement* sorts =
        s.Prepare("SELECT keys, flags FROM catalog_sortorders WHERE db = ?1 ORDER BY number");
    if (!props || !sorts) return nullptr;
    props->BindInt(1, info->id);
    // Read in order of position, so that an index in `properties` is also the column number.
    while (props->Step()) {
        info->properties.push_back(
            {props->ColumnText(1), static_cast<uint32_t>(props->ColumnInt(0))});
    }
    props->Reset();
    sorts->BindInt(1, info->id);
    while (sorts->Step()) {
        info->sortOrders.push_back(
            {KeysFromText(sorts->ColumnUtf8(0)), static_cast<uint32_t>(sorts->ColumnInt(1))});
    }
    sorts->Reset();
    // May clear the statement cache, so `props` and `sorts` must be done with by now. On a volume
    // opened for reading the column cannot be added; hasStamp is then false and the database still
    // loads.
    info->hasStamp = EnsureStampColumn(s, info->table);
    // A bulk load that a crash cut short left indexes out.
    EnsureIndexes(s, *info);
    // Cached even if an index could not be built. The info is const and shared with open cursors,
    // so a change of schema drops the cache entry instead of editing it.
    s.databases[std::u16string(name)] = info;
    return info;
}

// A file name as an SQLite URI path: the characters that would end it or escape are
// percent-encoded.
std::string UriPath(const std::string& path) {
    // "/music/50%.db" becomes "file:/music/50%25.db"; without that SQLite would take the "%" for
    // an escape, and a "?" for the start of the parameters.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file:";
    // Unsigned, so that bytes from 0x80 up give a valid index into kHex: 0xC3 becomes "%C3".
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Opens the volume for reading; false unless its catalog can be read. Without room for
// the shared-memory index a WAL volume only opens as immutable, which reads the main
// file as the last checkpoint left it.
bool OpenForReading(const std::string& path, sqlite3** out) {
    // "mode=ro" comes first because it also sees commits still in the write-ahead log.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = UriPath(path) + mode;
        if (sqlite3_open_v2(uri.c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            // Opening succeeds without reading the file, so a real query has to show whether this
            // mode works.
            SqliteStatement check(db, "SELECT count(*) FROM catalog_databases");
            if (check.IsValid() && check.Step()) {
                *out = db;
                return true;
            }
        }
        if (db) sqlite3_close_v2(db);
    }
    return false;
}

}  // namespace

// Returns the one cached statement for this SQL text, reset and ready to bind. Asking for the same
// text again resets a run still in progress, and the pointer is good only until `statements` is
// cleared.
SqliteStatement* VolumeState::Prepare(const std::string& sql) {
    if (!db) return nullptr;
    auto it = statements.find(sql);
    if (it == statements.end()) {
        SqliteStatement stmt(db, sql);
        if (!stmt.IsValid()) return nullptr;
        it = statements.emplace(sql, std::move(stmt)).first;
    }
    it->second.Reset();
    return &it->second;
}

// Joins the open batch or starts one. IMMEDIATE takes SQLite's write lock at once, so a conflict
// shows here and not in the middle of the batch.
bool VolumeState::BeginWrite() {
    if (!db) return false;
    if (inTransaction) return true;
    if (!ExecSql(db, "BEGIN IMMEDIATE")) return false;
    inTransaction = true;
    pendingWrites = 0;
    return true;
}

// With a batchLimit of 100, writes of 60 and 50 reach 110 and commit together; the next batch
// starts again at 0. `writes` keeps the running total.
void VolumeState::EndWrite(std::size_t count) {
    writes += count;
    pendingWrites += count;
    if (pendingWrites >= batchLimit) CommitLocked();
}

// True when there is nothing to commit.
bool VolumeState::CommitLocked() {
    if (!db || !inTransaction) return true;
    inTransaction = false;
    pendingWrites = 0;
    if (ExecSql(db, "COMMIT")) return true;
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail. The
    // whole batch is given up.
    ExecSql(db, "ROLLBACK");
    return false;
}

PropVolume::PropVolume() : state_(std::make_shared<VolumeState>()) {}

PropVolume::~PropVolume() {
    Unmount();
}

// An already mounted volume returns true without looking at `hostPath`.
bool PropVolume::Mount(const std::string& hostPath, std::string* error, int waitMs) {
    std::lock_guard lock(state_->mutex);
    if (state_->db) return true;
    auto fail = [&](const std::string& message) {
        if (error) *error = hostPath + ": " + message;
        return false;
    };
    // Taken before the file is opened or moved aside, so that a damaged file is not renamed under
    // another process that holds the lock.
    posix::FileLock owner(hostPath + ".lock", waitMs);
    if (!owner.held()) {
        return fail(errno == EWOULDBLOCK ? "in use by another process"
                                         : std::string("cannot lock: ") + std::strerror(errno));
    }
    if (IsReadOnlyFile(hostPath)) return fail("read only; nothing can be stored");
    sqlite3* db = nullptr;
    int rc = OpenChecked(hostPath, &db);
    // Only damage moves the file. Other errors, such as a busy or unreadable file, leave it in
    // place and fail the mount.
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        const std::string aside = MoveAside(hostPath);
        diag::Report("PropVolume::Mount: %s is damaged; moved to %s", hostPath.c_str(),
                     aside.c_str());
        std::error_code ec;
        // The log and its index belong to the file just moved away; the new, empty volume made
        // under the same name must not meet them. The error code is ignored because they may not
        // exist.
        std::filesystem::remove(hostPath + "-wal", ec);
        std::filesystem::remove(hostPath + "-shm", ec);
        rc = OpenChecked(hostPath, &db);
    }
    if (rc == SQLITE_READONLY) return fail("read only; nothing can be stored");
    if (rc != SQLITE_OK) return fail(sqlite3_errstr(rc));
    state_->db = db;
    state_->owner = std::move(owner);
    return true;
}

bool PropVolume::MountStored(const std::string& hostPath, std::string* error) {
    std::lock_guard lock(state_->mutex);
    if (state_->db) return true;
    auto fail = [&](const std::string& message) {
        if (error) *error = hostPath + ": " + message;
        return false;
    };
    struct stat st {};
    // An empty file is a valid empty database to SQLite but has no catalog, so it is turned away
    // here with a clearer message.
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        return fail("no stored library to read");
    }
    posix::FileLock owner(hostPath + ".lock", 0);
    // Only a lock held elsewhere stops the mount. Any other failure, such as a folder where the
    // lock file cannot be made, is accepted, since nothing will be written.
    if (!owner.held() && errno == EWOULDBLOCK) return fail("in use by another process");
    sqlite3* db = nullptr;
    if (!OpenForReading(hostPath, &db)) return fail("cannot be read");
    state_->db = db;
    state_->owner = std::move(owner);
    state_->readOnly = true;
    return true;
}

bool PropVolume::IsReadOnly() const {
    std::lock_guard lock(state_->mutex);
    return state_->db != nullptr && state_->readOnly;
}

void PropVolume::Unmount() {
    std::lock_guard lock(state_->mutex);
    if (!state_->db) return;
    // The order matters: pending writes are committed first, cached statements go before their
    // connection is closed, and the lock is given up last, when the file is no longer in use.
    state_->CommitLocked();
    state_->statements.clear();
    state_->databases.clear();
    sqlite3_close_v2(state_->db);
    // Cursors share this state and may outlive the mount; the null connection makes Prepare and
    // BeginWrite refuse.
    state_->db = nullptr;
    state_->owner = posix::FileLock();
    state_->readOnly = false;
}

bool PropVolume::IsMounted() const {
    std::lock_guard lock(state_->mutex);
    return state_->db != nullptr;
}

bool PropVolume::DatabaseExists(std::u16string_view name) const {
    std::lock_guard lock(state_->mutex);
    // Looking a database up loads it, so the first call for a name may add its stamp column or
    // missing indexes.
    return LoadInfo(*state_, name) != nullptr;
}

bool PropVolume::CreateDatabase(std::u16string_view name, uint32_t type,
                                const std::vector<PropertyDesc>& properties,
                                const std::vector<SortOrderDesc>& sortOrders) {
    std::lock_guard lock(state_->mutex);
    VolumeState& s = *state_;
    if (!s.db || properties.empty() || LoadInfo(s, name)) return false;
    // Validate the sort keys before anything is written.
    auto position = [&](uint32_t id) {
        for (std::size_t i = 0; i < properties.size(); ++i) {
            if (properties[i].id == id) return static_cast<int>(i);
        }
        return -1;
    };
    for (const auto& so : sortOrders) {
        if (so.keys.empty()) return false;
        for (uint32_t k : so.keys) {
            if (position(k) < 0) return false;
        }
    }
    // Creation is one transaction of its own, so that a half-created database never
    // remains.
    if (!s.CommitLocked() || !ExecSql(s.db, "BEGIN IMMEDIATE")) return false;
    bool ok = true;
    SqliteStatement insertDb(s.db, "INSERT INTO catalog_databases(name, type) VALUES(?1, ?2)");
    insertDb.BindText(1, name);
    insertDb.BindInt(2, type);
    ok = insertDb.Run();
    // The catalog's `id` is an INTEGER PRIMARY KEY and so the same as the rowid: id 3 gives table
    // "d3". The value means something only if the insert succeeded.
    const int64_t id = sqlite3_last_insert_rowid(s.db);
    const std::string table = "d" + std::to_string(id);
    if (ok) {
        std::string sql = "CREATE TABLE " + table + "(";
        for (std::size_t i = 0; i < properties.size(); ++i) {
            if (i) sql += ", ";
            sql += ColumnName(static_cast<int>(i)) + " TEXT NOT NULL DEFAULT ''";
        }
        sql += ", stamp TEXT NOT NULL DEFAULT '')";
        ok = ExecSql(s.db, sql.c_str());
    }
    for (std::size_t i = 0; ok && i < properties.size(); ++i) {
        SqliteStatement p(s.db,
                          "INSERT INTO catalog_properties(db, position, propid, name) "
                          "VALUES(?1, ?2, ?3, ?4)");
        p.BindInt(1, id);
        p.BindInt(2, static_cast<int64_t>(i));
        p.BindInt(3, properties[i].id);
        p.BindText(4, properties[i].name);
        ok = p.Run();
    }
    for (std::size_t n = 0; ok && n < sortOrders.size(); ++n) {
        const auto& so = sortOrders[n];
        SqliteStatement p(s.db,
                          "INSERT INTO catalog_sortorders(db, number, keys, flags) "
                          "VALUES(?1, ?2, ?3, ?4)");
        p.BindInt(1, id);
        p.BindInt(2, static_cast<int64_t>(n));
        p.BindUtf8(3, KeysToText(so.keys));
        p.BindInt(4, so.flags);
        ok = p.Run();
        if (!ok) break;
        ok = ExecSql(s.db, IndexSql(table, n, so, properties, "").c_str());
    }
    if (ok) ok = ExecSql(s.db, "COMMIT");
    // Tables and indexes are part of an SQLite transaction, so this removes them together with the
    // catalog rows.
    if (!ok) ExecSql(s.db, "ROLLBACK");
    s.statements.clear();  // the schema changed
    return ok;
}

bool PropVolume::AddProperties(std::u16string_view name,
                               const std::vector<PropertyDesc>& properties) {
    std::lock_guard lock(state_->mutex);
    VolumeState& s = *state_;
    const auto info = s.db ? LoadInfo(s, name) : nullptr;
    if (!info || s.readOnly) return false;
    std::vector<PropertyDesc> missing;
    for (const PropertyDesc& p : properties) {
        if (info->ColumnOf(p.id) < 0) missing.push_back(p);
    }
    // Nothing to add counts as success and leaves stamps and caches untouched, so a caller may ask
    // for its properties at each start.
    if (missing.empty()) return true;
    if (!s.CommitLocked() || !ExecSql(s.db, "BEGIN IMMEDIATE")) return false;
    bool ok = true;
    for (std::size_t k = 0; ok && k < missing.size(); ++k) {
        // New columns follow the existing ones: with 5 properties (0 to 4) the first missing one
        // gets position 5, the next 6.
        const auto position = static_cast<int64_t>(info->properties.size() + k);
        ok = ExecSql(s.db, ("ALTER TABLE " + info->table + " ADD COLUMN " +
                            ColumnName(static_cast<int>(position)) + " TEXT NOT NULL DEFAULT ''")
                               .c_str());
        if (!ok) break;
        SqliteStatement p(s.db,
                          "INSERT INTO catalog_properties(db, position, propid, name) "
                          "VALUES(?1, ?2, ?3, ?4)");
        p.BindInt(1, info->id);
        p.BindInt(2, position);
        p.BindInt(3, missing[k].id);
        p.BindText(4, missing[k].name);
        ok = p.Run();
    }
    // Existing records hold nothing yet for the new properties. Emptying the stamps makes them
    // differ from any source version a caller has written, so it can tell which records to fill
    // again.
    if (ok && info->hasStamp)
        ok = ExecSql(s.db, ("UPDATE " + info->table + " SET stamp = ''").c_str());
    if (ok) ok = ExecSql(s.db, "COMMIT");
    if (!ok) ExecSql(s.db, "ROLLBACK");
    s.statements.clear();  // the schema changed
    // The next LoadInfo reads the longer property list; cursors already open keep the old one.
    s.databases.erase(std::u16string(name));
    return ok;
}

std::vector<PropertyDesc> PropVolume::Properties(std::u16string_view name) const {
    std::lock_guard lock(state_->mutex);
    auto info = LoadInfo(*state_, name);
    // A copy, empty when the name is unknown or nothing is mounted.
    return info ? info->properties : std::vector<PropertyDesc>{};
}

std::vector<SortOrderDesc> PropVolume::SortOrders(std::u16string_view name) const {
    std::lock_guard lock(state_->mutex);
    auto info = LoadInfo(*state_, name);
    return info ? info->sortOrders : std::vector<SortOrderDesc>{};
}

std::unique_ptr<PropCursor> PropVolume::OpenCursor(std::u16string_view name, int sortOrder,
                                                   bool /*sequential*/) {
    std::shared_ptr<const DatabaseInfo> info;
    {
        std::lock_guard lock(state_->mutex);
        info = LoadInfo(*state_, name);
    }
    if (!info) return nullptr;
    return std::make_unique<PropCursor>(state_, info, sortOrder);
}

bool PropVolume::BeginBulkLoad(std::u16string_view name) {
    std::lock_guard lock(state_->mutex);
    VolumeState& s = *state_;
    const auto info = LoadInfo(s, name);
    if (!info || !s.BeginWrite()) return false;
    bool ok = true;
    for (std::size_t n = 0; ok && n < info->sortOrders.size(); ++n) {
        // Unique indexes stay, as they are what rejects duplicates during the load. With order 0
        // unique and 1 and 2 plain, "d3_s1" and "d3_s2" go.
        if (info->sortOrders[n].flags & kSortUnique) continue;
        ok = ExecSql(s.db, ("DROP INDEX IF EXISTS " + IndexName(info->table, n)).c_str());
    }
    s.statements.clear();  // the schema changed
    return ok;
}

bool PropVolume::EndBulkLoad(std::u16string_view name) {
    std::lock_guard lock(state_->mutex);
    VolumeState& s = *state_;
    const auto info = LoadInfo(s, name);
    if (!info || !s.BeginWrite()) return false;
    // Building an index once over the full table costs less than updating it at each insert.
    const bool ok = EnsureIndexes(s, *info);
    s.statements.clear();
    // The commit comes first in the expression, so the loaded records are stored even when an
    // index failed; the result is still false then.
    return s.CommitLocked() && ok;
}

bool PropVolume::Flush() {
    std::lock_guard lock(state_->mutex);
    return state_->CommitLocked();
}

void PropVolume::SetBatchLimit(std::size_t writes) {
    std::lock_guard lock(state_->mutex);
    // 0 would have no meaning as a batch size and becomes 1, a commit after each write. A batch
    // already over a lowered limit is committed at the next EndWrite, not here.
    state_->batchLimit = writes ? writes : 1;
}

uint64_t PropVolume::WriteCount() const {
    std::lock_guard lock(state_->mutex);
    // The running total from EndWrite; neither a commit nor Unmount sets it back.
    return state_->writes;
}

std::size_t PropVolume::BatchLimit() const {
    std::lock_guard lock(state_->mutex);
    return state_->batchLimit;
}

}  // namespace melodeck::propdb
