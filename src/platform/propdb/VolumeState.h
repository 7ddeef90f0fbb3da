#pragma once
// Internal to the propdb layer: the state a volume shares with its cursors.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/posix/FileLock.h"
#include "platform/propdb/PropTypes.h"
#include "platform/propdb/SqliteStatement.h"

struct sqlite3;

namespace melodeck::propdb {

struct DatabaseInfo {
    int64_t id = 0;
    std::string table;  // "d<id>"
    std::vector<PropertyDesc> properties;
    std::vector<SortOrderDesc> sortOrders;
    // False when the table of an older volume could not be given its stamp column: the
    // stamps then read as empty and their writes are dropped.
    bool hasStamp = true;

    // Column position of a property id (the stamp's is one past the properties), -1
    // when unknown.
    int ColumnOf(uint32_t propId) const {
        if (propId == kRecordStamp) return StampColumn();
        for (std::size_t i = 0; i < properties.size(); ++i) {
            if (properties[i].id == propId) return static_cast<int>(i);
        }
        return -1;
    }
    int StampColumn() const { return static_cast<int>(properties.size()); }
    uint32_t IdAt(int position) const {
        return position == StampColumn() ? kRecordStamp
                                         : properties[static_cast<std::size_t>(position)].id;
    }
    // The SQL of a column for reading: its name, or an empty text for a missing stamp.
    std::string Column(int position) const {
        if (position == StampColumn()) return hasStamp ? "stamp" : "''";
        return "p" + std::to_string(position);
    }
    // False for a value that is not stored (the stamp of a table without its column).
    bool Stores(uint32_t propId) const { return hasStamp || propId != kRecordStamp; }
};

struct VolumeState {
    std::mutex mutex;  // guards everything below
    sqlite3* db = nullptr;
    posix::FileLock owner;  // "<file>.lock", held while mounted
    bool readOnly = false;  // mounted by MountStored
    std::unordered_map<std::string, SqliteStatement> statements;
    std::map<std::u16string, std::shared_ptr<const DatabaseInfo>> databases;
    bool inTransaction = false;
    std::size_t pendingWrites = 0;
    std::size_t batchLimit = 2000;
    uint64_t writes = 0;  // statements that changed the volume, for diagnostics

    // mutex held. A cached prepared statement, reset; null when it cannot be prepared.
    SqliteStatement* Prepare(const std::string& sql);
    // mutex held. Opens the batch transaction before a write.
    bool BeginWrite();
    // mutex held. Counts a write and commits when the batch is full.
    void EndWrite(std::size_t count = 1);
    bool CommitLocked();
};

inline std::string ColumnName(int position) {
    return "p" + std::to_string(position);
}

}  // namespace melodeck::propdb
