#pragma once
// The paths a table held when its rescan began with the stamps of their records, each
// marked when the walk finds it again; the unmarked ones are gone from the storage.
//
// Paths are looked up by their case-folded key (folded once per path), then matched
// exactly among the paths of that key: host file names are case-sensitive, so "A.mp3"
// and "a.mp3" are two files.
//
// Threads: the library worker's only (one full scan at a time).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/FileStamp.h"

namespace melodeck {

class ScanPathSet {
  public:
    void Add(std::u16string_view path, const FileStamp& stamp = {});
    // Call once after the last Add, before MarkSeen.
    void Sort();
    // When the path is in the set and was not marked yet: marks it and returns the
    // stamp of its record. Null otherwise.
    const FileStamp* MarkSeen(std::u16string_view path);

    std::size_t Count() const { return entries_.size(); }
    bool Seen(std::size_t index) const { return entries_[index].seen; }
    const std::u16string& At(std::size_t index) const { return entries_[index].path; }

  private:
    struct Entry {
        std::u16string key;  // the path case-folded
        std::u16string path;
        FileStamp stamp;
        bool seen = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace melodeck
