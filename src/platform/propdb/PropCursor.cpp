/*
 * Builds SQL from column positions, binds all texts as parameters and runs it under the volume's
 * mutex. SetQuery stores the query and rewinds; Next hands out rows from page_ and calls FetchPage
 * when it is empty, which continues after the last row of the page before. The current record is
 * just a row id, set by Next and used by WriteCurrent and DeleteCurrent. The methods that change
 * records go through BeginWrite and EndWrite, so their changes join the volume's open batch.
 */
#include "platform/propdb/PropCursor.h"

#include <sqlite3.h>

#include "platform/propdb/VolumeState.h"

namespace melodeck::propdb {
namespace {

// Records per page: a larger page means fewer seeks but more rows held in memory and a longer hold
// on the mutex.
constexpr int kPageRows = 256;

}  // namespace

PropCursor::PropCursor(std::shared_ptr<VolumeState> volume, std::shared_ptr<const DatabaseInfo> db,
                       int sortOrder)
    : volume_(std::move(volume)), db_(std::move(db)) {
    // A sort order out of range, such as -1, leaves orderColumns_ empty, and the records then come
    // in rowid order.
    if (sortOrder >= 0 && static_cast<std::size_t>(sortOrder) < db_->sortOrders.size()) {
        for (uint32_t key : db_->sortOrders[static_cast<std::size_t>(sortOrder)].keys) {
            orderColumns_.push_back(db_->ColumnOf(key));
        }
    }
    // Makes a new cursor usable at once: all properties, no filters.
    SetQuery({}, {});
}

PropCursor::~PropCursor() = default;

// Takes no lock, since it touches only the cursor's own state and the constant DatabaseInfo.
// Rewinding also clears the current record, so a write needs a new Next first.
bool PropCursor::SetQuery(const std::vector<uint32_t>& read, const PropValues& filters) {
    page_.clear();
    started_ = false;
    atEnd_ = false;
    currentRowId_ = 0;
    readColumns_.clear();
    filters_.clear();
    bool ok = true;
    if (read.empty()) {
        for (std::size_t i = 0; i < db_->properties.size(); ++i) {
            readColumns_.push_back(static_cast<int>(i));
        }
    } else {
        for (uint32_t id : read) {
            const int c = db_->ColumnOf(id);
            if (c < 0)
                ok = false;
            else
                readColumns_.push_back(c);
        }
    }
    for (const auto& f : filters) {
        if (db_->ColumnOf(f.first) < 0) ok = false;
    }
    filters_ = filters;
    // With an unknown id the cursor counts as finished, so Next returns false without building SQL
    // from a bad column.
    if (!ok) atEnd_ = true;
    return ok;
}

// The result refers to either `values` or `*storage`, so both must outlive its use. Callers keep
// the storage as a local beside it.
const PropValues& PropCursor::Stored(const PropValues& values, PropValues* storage) const {
    if (db_->hasStamp) return values;
    storage->clear();
    for (const auto& v : values) {
        if (db_->Stores(v.first)) storage->push_back(v);
    }
    return *storage;
}

// Placeholders appear in the order of `filters`, and callers must bind the texts in that same
// order. Two filters on columns a and b give " WHERE a = ? AND b = ?"; no filters give an empty
// string, which matches the whole table.
bool PropCursor::BuildWhere(const PropValues& filters, std::string* where) const {
    where->clear();
    for (const auto& f : filters) {
        const int c = db_->ColumnOf(f.first);
        if (c < 0) return false;
        *where += where->empty() ? " WHERE " : " AND ";
        *where += db_->Column(c) + " = ?";
    }
    return true;
}

// Reads the next page by key instead of by offset. With 600 matches the pages hold 256, 256 and 88
// rows, and the short one sets atEnd_; with 512 a third, empty page is needed to find the end.
bool PropCursor::FetchPage() {
    std::string sql = "SELECT rowid";
    // The sort keys are selected apart from the read columns because the query may not ask for
    // them, yet the next page needs their values.
    for (int c : orderColumns_) sql += ", " + db_->Column(c);
    for (int c : readColumns_) sql += ", " + db_->Column(c);
    sql += " FROM " + db_->table;
    std::string where;
    if (!BuildWhere(filters_, &where)) return false;
    sql += where;
    // A row comparison goes from left to right: with one sort column a, (a, rowid) > (?, ?) takes
    // greater values of a, and for an equal a the greater rowids. The rowid makes each position
    // unique, so records with equal keys are neither skipped nor repeated at a page border. It
    // must match the ORDER BY below.
    if (started_) {
        sql += where.empty() ? " WHERE (" : " AND (";
        for (int c : orderColumns_) sql += db_->Column(c) + ", ";
        sql += "rowid) > (";
        for (std::size_t i = 0; i < orderColumns_.size(); ++i) sql += "?, ";
        sql += "?)";
    }
    sql += " ORDER BY ";
    for (int c : orderColumns_) sql += db_->Column(c) + ", ";
    sql += "rowid LIMIT " + std::to_string(kPageRows);

    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare(sql);
    if (!stmt) return false;
    int p = 1;
    for (const auto& f : filters_) stmt->BindText(p++, f.second);
    // These come after the filters because their placeholders stand later in the text. The keys go
    // back as the UTF-8 that was read, so they compare equal to what is stored.
    if (started_) {
        for (const auto& k : lastKeys_) stmt->BindUtf8(p++, k);
        stmt->BindInt(p++, lastRowId_);
    }
    int rows = 0;
    while (stmt->Step()) {
        Row row;
        row.rowId = stmt->ColumnInt(0);
        // Column 0 is the rowid; the sort keys follow, then the read columns, as in the SELECT.
        int col = 1;
        for (std::size_t i = 0; i < orderColumns_.size(); ++i) {
            row.keys.push_back(stmt->ColumnUtf8(col++));
        }
        row.record.Reset(row.rowId);
        for (int c : readColumns_) {
            row.record.Set(db_->IdAt(c), stmt->ColumnText(col++));
        }
        page_.push_back(std::move(row));
        ++rows;
    }
    const bool failed = stmt->Failed();
    stmt->Reset();
    started_ = true;
    if (rows < kPageRows) atEnd_ = true;
    // An empty page keeps the old position.
    if (!page_.empty()) {
        lastRowId_ = page_.back().rowId;
        lastKeys_ = page_.back().keys;
    }
    // Rows read before a failure may still be in page_; Next discards them.
    return !failed;
}

bool PropCursor::Next(PropRecord* record) {
    // Cleared first, so that after the end or a failure there is no current record to write or
    // delete.
    currentRowId_ = 0;
    if (page_.empty()) {
        if (atEnd_) return false;
        if (!FetchPage()) {
            atEnd_ = true;
            page_.clear();
            return false;
        }
        if (page_.empty()) return false;
    }
    Row& row = page_.front();
    currentRowId_ = row.rowId;
    // A null `record` steps over the row but still makes it current. Moving is fine because the
    // row is popped next.
    if (record) *record = std::move(row.record);
    page_.pop_front();
    return true;
}

bool PropCursor::ReadAll(const std::vector<uint32_t>& read, const PropValues& filters,
                         const RowVisitor& visit, RowOrder order) {
    std::vector<int> columns;
    for (uint32_t id : read) {
        const int c = db_->ColumnOf(id);
        if (c < 0) return false;
        columns.push_back(c);
    }
    std::string where;
    if (!BuildWhere(filters, &where)) return false;
    std::string sql = "SELECT rowid";
    for (int c : columns) sql += ", " + db_->Column(c);
    sql += " FROM " + db_->table + where;
    // Without filters and order the table is scanned as stored: walking it through an
    // index costs a table seek per record, several times the scan. With filters the
    // index finds the few matching records.
    if (order == RowOrder::SortOrder || !filters.empty()) {
        sql += " ORDER BY ";
        for (int c : orderColumns_) sql += db_->Column(c) + ", ";
        sql += "rowid";
    }

    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare(sql);
    if (!stmt) return false;
    int p = 1;
    for (const auto& f : filters) stmt->BindText(p++, f.second);
    // Converted once per row into buffers that keep their storage between rows.
    std::vector<std::u16string> texts(columns.size());
    std::vector<std::u16string_view> views(columns.size());
    while (stmt->Step()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Result column 0 is the rowid, which the visitor does not get, hence the + 1.
            stmt->ColumnTextInto(static_cast<int>(i) + 1, &texts[i]);
            // The view is renewed for each row because a longer text can move the string's
            // storage.
            views[i] = texts[i];
        }
        // A visitor that stops early is no failure: the result depends only on the statement.
        if (!visit(views.data())) break;
    }
    const bool failed = stmt->Failed();
    stmt->Reset();
    return !failed;
}

int64_t PropCursor::Count(const PropValues& filters) {
    std::string where;
    if (!BuildWhere(filters, &where)) return -1;
    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare("SELECT count(*) FROM " + db_->table + where);
    if (!stmt) return -1;
    int p = 1;
    for (const auto& f : filters) stmt->BindText(p++, f.second);
    const int64_t n = stmt->Step() ? stmt->ColumnInt(0) : -1;
    stmt->Reset();
    return n;
}

int64_t PropCursor::DeleteMatching(const PropValues& filters) {
    std::string where;
    if (!BuildWhere(filters, &where)) return -1;
    std::lock_guard lock(volume_->mutex);
    // Prepared before BeginWrite, so a statement that cannot be prepared opens no transaction.
    SqliteStatement* stmt = volume_->Prepare("DELETE FROM " + db_->table + where);
    if (!stmt || !volume_->BeginWrite()) return -1;
    int p = 1;
    for (const auto& f : filters) stmt->BindText(p++, f.second);
    const bool ok = stmt->Run();
    const int64_t n = ok ? sqlite3_changes(volume_->db) : -1;
    // The batch grows by the number of records deleted, not by one per call; a failure adds
    // nothing.
    volume_->EndWrite(static_cast<std::size_t>(n > 0 ? n : 0));
    return n;
}

int64_t PropCursor::UpdateMatching(const PropValues& given, const PropValues& filters) {
    PropValues storage;
    const PropValues& values = Stored(given, &storage);
    // Nothing is left to set, and an UPDATE with an empty SET list is not valid SQL.
    if (values.empty()) return 0;
    std::string where;
    if (!BuildWhere(filters, &where)) return -1;
    std::string sql = "UPDATE " + db_->table + " SET ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int c = db_->ColumnOf(values[i].first);
        if (c < 0) return -1;
        if (i) sql += ", ";
        sql += db_->Column(c) + " = ?";
    }
    sql += where;
    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare(sql);
    if (!stmt || !volume_->BeginWrite()) return -1;
    int p = 1;
    // The values are bound before the filters, as SET stands before WHERE in the text.
    for (const auto& v : values) stmt->BindText(p++, v.second);
    for (const auto& f : filters) stmt->BindText(p++, f.second);
    const bool ok = stmt->Run();
    const int64_t n = ok ? sqlite3_changes(volume_->db) : -1;
    volume_->EndWrite(static_cast<std::size_t>(n > 0 ? n : 0));
    return n;
}

bool PropCursor::Append(const PropValues& given) {
    PropValues storage;
    const PropValues& values = Stored(given, &storage);
    std::string cols, params;
    for (const auto& v : values) {
        const int c = db_->ColumnOf(v.first);
        if (c < 0) return false;
        if (!cols.empty()) {
            cols += ", ";
            params += ", ";
        }
        cols += db_->Column(c);
        params += "?";
    }
    // SQLite takes no empty column list, so a record without values needs the DEFAULT VALUES form.
    // Two values on columns a and b give "(a, b) VALUES(?, ?)".
    const std::string sql =
        values.empty() ? "INSERT INTO " + db_->table + " DEFAULT VALUES"
                       : "INSERT INTO " + db_->table + "(" + cols + ") VALUES(" + params + ")";
    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare(sql);
    if (!stmt || !volume_->BeginWrite()) return false;
    int p = 1;
    for (const auto& v : values) stmt->BindText(p++, v.second);
    const bool ok = stmt->Run();
    // A refused insert undoes only itself; earlier writes of the batch stay pending.
    volume_->EndWrite(ok ? 1 : 0);
    return ok;
}

bool PropCursor::WriteCurrent(const PropValues& given) {
    if (!currentRowId_) return false;
    PropValues storage;
    const PropValues& values = Stored(given, &storage);
    if (values.empty()) return true;
    std::string sql = "UPDATE " + db_->table + " SET ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int c = db_->ColumnOf(values[i].first);
        if (c < 0) return false;
        if (i) sql += ", ";
        sql += db_->Column(c) + " = ?";
    }
    sql += " WHERE rowid = ?";
    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare(sql);
    if (!stmt || !volume_->BeginWrite()) return false;
    int p = 1;
    for (const auto& v : values) stmt->BindText(p++, v.second);
    stmt->BindInt(p, currentRowId_);
    // No changed row means that the record was deleted since Next read it, and the caller gets
    // false. The row stays current, so it can be written again.
    const bool ok = stmt->Run() && sqlite3_changes(volume_->db) == 1;
    volume_->EndWrite(ok ? 1 : 0);
    return ok;
}

bool PropCursor::DeleteCurrent() {
    if (!currentRowId_) return false;
    std::lock_guard lock(volume_->mutex);
    SqliteStatement* stmt = volume_->Prepare("DELETE FROM " + db_->table + " WHERE rowid = ?");
    if (!stmt || !volume_->BeginWrite()) return false;
    stmt->BindInt(1, currentRowId_);
    const bool ok = stmt->Run() && sqlite3_changes(volume_->db) == 1;
    volume_->EndWrite(ok ? 1 : 0);
    // Once the delete was tried, the row is no longer current, whether it succeeded or not.
    currentRowId_ = 0;
    return ok;
}

}  // namespace melodeck::propdb
