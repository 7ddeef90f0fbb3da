#pragma once
// A cursor over one database of a PropVolume, in one sort order.
//
// SetQuery chooses the properties to read and equality filters; Next then returns the
// matching records in sort order (keys as stored, then record order). Next reads pages
// of records by key, so a cursor holds no statement open between calls and writes of
// other cursors (or of this one) never block it; a record changed behind the current
// position is not seen again.
//
// ReadAll is the fast way through a whole result: one pass of one statement under the
// volume's mutex (writers wait until it ends), with no page re-seeking. A caller that
// orders the records itself lets a whole table be read as stored.
//
// Every call that reads or writes properties takes kRecordStamp as well.
//
// Threads: a cursor is used by one thread at a time; the volume's mutex is taken in
// every call. All results are failures once the volume is unmounted.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/propdb/PropTypes.h"

namespace melodeck::propdb {

struct VolumeState;
struct DatabaseInfo;

class PropCursor {
  public:
    PropCursor(std::shared_ptr<VolumeState> volume, std::shared_ptr<const DatabaseInfo> db,
               int sortOrder);
    ~PropCursor();
    PropCursor(const PropCursor&) = delete;
    PropCursor& operator=(const PropCursor&) = delete;

    // `read`: property ids to read, empty = all. False when an id is unknown.
    bool SetQuery(const std::vector<uint32_t>& read, const PropValues& filters);
    // The next matching record; false at the end.
    bool Next(PropRecord* record);

    // Called per record with the texts of the `read` properties, in that order; the
    // views are valid during the call only. Returning false ends the pass.
    using RowVisitor = std::function<bool(const std::u16string_view* values)>;
    enum class RowOrder {
        SortOrder,  // as Next gives them
        Any,        // the caller orders them itself (cheapest for a whole table)
    };
    // Every record matching `filters`, in one pass. `visit` must not use the volume (its
    // mutex is held). Independent of SetQuery and Next. False when an id is unknown or
    // the read fails.
    bool ReadAll(const std::vector<uint32_t>& read, const PropValues& filters,
                 const RowVisitor& visit, RowOrder order = RowOrder::SortOrder);

    // Matching records (no filters: all); -1 on error.
    int64_t Count(const PropValues& filters);
    // Deletes matching records (no filters: all); returns how many, -1 on error.
    int64_t DeleteMatching(const PropValues& filters);
    int64_t UpdateMatching(const PropValues& values, const PropValues& filters);
    // A new record; properties not given are empty. False when a unique sort order
    // would be violated.
    bool Append(const PropValues& values);
    // Writes into / deletes the record the last Next returned.
    bool WriteCurrent(const PropValues& values);
    bool DeleteCurrent();

  private:
    struct Row {
        int64_t rowId = 0;
        std::vector<std::string> keys;  // sort keys as stored (UTF-8)
        PropRecord record;
    };
    bool FetchPage();
    bool BuildWhere(const PropValues& filters, std::string* where) const;
    // `values` without those the table does not store (copied into `storage` when
    // some must go).
    const PropValues& Stored(const PropValues& values, PropValues* storage) const;

    std::shared_ptr<VolumeState> volume_;
    std::shared_ptr<const DatabaseInfo> db_;
    std::vector<int> orderColumns_;  // column positions of the sort keys
    std::vector<int> readColumns_;
    PropValues filters_;
    std::deque<Row> page_;
    bool started_ = false;
    bool atEnd_ = true;
    int64_t lastRowId_ = 0;
    std::vector<std::string> lastKeys_;
    int64_t currentRowId_ = 0;  // 0: no current record
};

}  // namespace melodeck::propdb
