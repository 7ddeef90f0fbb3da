#pragma once
// The paths a table held when its rescan began with the stamps of their records, each
// marked when the walk finds it again; the unmarked ones are gone from the storage.
//
// Paths match exactly (host file names are case-sensitive, so "A.mp3" and "a.mp3" are
// two files), which a hash of the exact text answers in one step per lookup. The index
// is one array of entry numbers with open addressing, each entry keeping its path's
// hash: a lookup reads one slot and the entry, no chain of nodes.
//
// Threads: the library worker's only (one full scan at a time).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/FileStamp.h"

namespace melodeck {

class ScanPathSet {
  public:
    // Room for `count` paths (the table's record count), so that adding moves nothing.
    void Reserve(std::size_t count) { entries_.reserve(count); }
    void Add(std::u16string_view path, const FileStamp& stamp = {});
    // Call once after the last Add, before MarkSeen.
    void Index();
    // When the path is in the set and was not marked yet: marks it and returns the
    // stamp of its record. Null otherwise.
    const FileStamp* MarkSeen(std::u16string_view path);

    std::size_t Count() const { return entries_.size(); }
    bool Seen(std::size_t index) const { return entries_[index].seen; }
    std::u16string_view At(std::size_t index) const;

  private:
    static constexpr uint32_t kNoEntry = UINT32_MAX;

    struct Entry {
        std::size_t begin = 0;  // the path in text_
        std::size_t size = 0;
        std::size_t hash = 0;
        FileStamp stamp;
        bool seen = false;
    };
    std::u16string text_;  // the paths one after another (in the order added)
    std::vector<Entry> entries_;
    // Entry numbers by path hash (a power of two of slots, at most half used).
    std::vector<uint32_t> index_;
};

}  // namespace melodeck
