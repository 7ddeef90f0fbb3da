/*
 * A prepared statement goes through bind, Step for each row, column reads, and then Reset before
 * its next use. A failed prepare leaves the statement null, and from then on binds do nothing,
 * columns read as empty or 0 and Step fails, so callers can check once at the end. Errors are kept
 * in failed_ until the next Step that ends or the next Reset.
 */
#include "platform/propdb/SqliteStatement.h"

#include <sqlite3.h>

#include <cstdio>
#include <utility>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"

namespace melodeck::propdb {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    // The length is passed, so `sql` needs no terminating zero. Only the first statement in the
    // text is compiled; the tail pointer is not asked for.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        diag::Report("SqliteStatement: prepare failed: %s", sqlite3_errmsg(db));
        stmt_ = nullptr;
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      failed_(other.failed_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is finalized before its pointer is overwritten, or it would
        // leak and keep the connection from closing.
        if (stmt_) sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        failed_ = other.failed_;
    }
    return *this;
}

SqliteStatement::~SqliteStatement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void SqliteStatement::BindText(int index, std::u16string_view text) {
    BindUtf8(index, text::ToUtf8(text));
}

void SqliteStatement::BindUtf8(int index, std::string_view text) {
    if (stmt_) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. BindText depends on this:
        // its converted string is gone as soon as it returns.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
}

void SqliteStatement::BindInt(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
}

bool SqliteStatement::Step() {
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // The low byte is the primary result code: an extended code such as 2067 (unique violation)
    // gives 19, SQLITE_CONSTRAINT. Such a result still sets failed_ and only goes untraced.
    failed_ = rc != SQLITE_DONE;
    // A unique-key violation is an expected answer (append of a stored path).
    if (failed_ && (rc & 0xff) != SQLITE_CONSTRAINT) {
        diag::Report("SqliteStatement::Step: %s", sqlite3_errmsg(db_));
    }
    return false;
}

bool SqliteStatement::Run() {
    while (Step()) {
    }
    // Taken before Reset, which clears failed_.
    const bool ok = !failed_;
    Reset();
    return ok;
}

void SqliteStatement::Reset() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        // Bindings do not survive a reset, so a parameter not bound again reads as NULL in the
        // next run.
        sqlite3_clear_bindings(stmt_);
    }
    failed_ = false;
}

int64_t SqliteStatement::ColumnInt(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

std::u16string SqliteStatement::ColumnText(int column) const {
    return text::FromUtf8(ColumnUtf8(column));
}

void SqliteStatement::ColumnTextInto(int column, std::u16string* out) const {
    const std::string_view utf8 = ColumnUtf8View(column);
    // Most tags are ASCII: those units are the bytes themselves.
    out->resize(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // One byte outside ASCII discards the units copied so far and converts the whole text:
        // "Björk" is 6 bytes, and the loop stops at index 2.
        if (byte >= 0x80) {
            *out = text::FromUtf8(utf8);
            return;
        }
        (*out)[i] = static_cast<char16_t>(byte);
    }
}

std::string SqliteStatement::ColumnUtf8(int column) const {
    return std::string(ColumnUtf8View(column));
}

std::string_view SqliteStatement::ColumnUtf8View(int column) const {
    if (!stmt_) return {};
    // The text is fetched before its byte count, since this call may convert the value to UTF-8
    // and the count must be of that form. A NULL column gives a null pointer and so an empty view.
    const auto* p = sqlite3_column_text(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
             : std::string_view();
}

bool ExecSql(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        diag::Report("ExecSql: %s: %s", sql, message ? message : "?");
        // SQLite allocated the message, so it is released with sqlite3_free, which accepts null.
        sqlite3_free(message);
        return false;
    }
    return true;
}

}  // namespace melodeck::propdb
