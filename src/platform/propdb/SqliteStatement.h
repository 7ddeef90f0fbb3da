#pragma once
// Thin move-only RAII wrappers over sqlite3 and sqlite3_stmt. Only this layer
// includes sqlite3.h. Texts are bound and read as UTF-8 converted from/to UTF-16;
// every value from outside is bound, never spliced into SQL.
//
// Threads: not thread-safe; the volume's mutex guards every use.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace melodeck::propdb {

class SqliteStatement {
  public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, std::string_view sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    bool IsValid() const { return stmt_ != nullptr; }
    // 1-based parameter index.
    void BindText(int index, std::u16string_view text);
    void BindUtf8(int index, std::string_view text);
    void BindInt(int index, int64_t value);
    // True while a row is available; false at the end or on an error (see Failed).
    bool Step();
    bool Failed() const { return failed_; }
    // Steps to the end; true when it finished without error.
    bool Run();
    void Reset();

    int64_t ColumnInt(int column) const;
    std::u16string ColumnText(int column) const;
    // The same text into `out`, reusing its storage (one conversion, no copy of the
    // UTF-8 bytes).
    void ColumnTextInto(int column, std::u16string* out) const;
    std::string ColumnUtf8(int column) const;
    // Valid until the next Step, Reset or column call on this statement.
    std::string_view ColumnUtf8View(int column) const;

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// Executes statements without parameters; false (with a trace) on error.
bool ExecSql(sqlite3* db, const char* sql);

}  // namespace melodeck::propdb
