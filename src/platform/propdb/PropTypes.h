#pragma once
// Plain value types of the property database.
//
// A database holds records of wide-string properties named by 32-bit ids (column
// number x 65536 + 31). A sort order is a list of property ids compared as stored
// (binary, ascending); flag kSortUnique makes the first key unique.
//
// Threads: plain values.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace melodeck::propdb {

inline constexpr uint32_t kTypeWideString = 31;
inline constexpr uint32_t PropId(uint32_t column) {
    return column * 65536u + kTypeWideString;
}

struct PropertyDesc {
    std::u16string name;
    uint32_t id = 0;
};

inline constexpr uint32_t kSortUnique = 1;

// Beside its properties every record keeps a stamp: a text of the caller's (empty
// unless written) that says which version of its source the record describes. It is
// read and written like a property under this id but is not one of the database's
// properties and has no sort order.
inline constexpr uint32_t kRecordStamp = PropId(0xFFFF);

struct SortOrderDesc {
    std::vector<uint32_t> keys;  // property ids
    uint32_t flags = 0;
};

// (property id, text): a filter (equality on a property) or a value to write.
using PropValue = std::pair<uint32_t, std::u16string>;
using PropValues = std::vector<PropValue>;

// The current record of a cursor: the properties the query asked for.
class PropRecord {
  public:
    // The text of a property, or null when the record does not hold it.
    const std::u16string* ValueOf(uint32_t id) const {
        for (const auto& v : values_) {
            if (v.first == id) return &v.second;
        }
        return nullptr;
    }
    int64_t RowId() const { return rowId_; }

    void Reset(int64_t rowId) {
        rowId_ = rowId;
        values_.clear();
    }
    void Set(uint32_t id, std::u16string text) { values_.emplace_back(id, std::move(text)); }

  private:
    int64_t rowId_ = 0;
    PropValues values_;
};

}  // namespace melodeck::propdb
