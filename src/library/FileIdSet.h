#pragma once
// Host files met by a walk, by host device and inode. One array with open addressing:
// a walk adds an id for nearly every file it meets, which a node per id would allocate
// and scatter over the heap.
//
// The unknown id {0, 0} is never kept: it is new at every Insert.
//
// Threads: one at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace melodeck {

struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};

class FileIdSet {
  public:
    // True when `id` was not in the set; it is now (unless unknown).
    bool Insert(FileId id);
    bool Contains(FileId id) const;
    // Empties the set and keeps its room.
    void Clear();

  private:
    std::size_t SlotOf(FileId id) const;  // the id's slot, or the empty one it would take
    void Grow();

    std::vector<FileId> slots_;  // a power of two of them; {0, 0} is an empty slot
    std::size_t count_ = 0;
};

}  // namespace melodeck
