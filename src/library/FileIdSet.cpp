#include "library/FileIdSet.h"

#include <algorithm>

namespace melodeck {
namespace {

constexpr FileId kEmpty{};
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

std::size_t FileIdSet::SlotOf(FileId id) const {
    // Inodes of one folder are often neighbours: mixed so that they spread.
    uint64_t h = id.inode * 0x9E3779B97F4A7C15ull ^ id.device;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(h) & mask;
    while (slots_[slot] != kEmpty && slots_[slot] != id) slot = (slot + 1) & mask;
    return slot;
}

bool FileIdSet::Insert(FileId id) {
    if (id == kEmpty) return true;
    // At most half full, so that a probe ends soon.
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    FileId& slot = slots_[SlotOf(id)];
    if (slot == id) return false;
    slot = id;
    ++count_;
    return true;
}

bool FileIdSet::Contains(FileId id) const {
    return id != kEmpty && !slots_.empty() && slots_[SlotOf(id)] == id;
}

void FileIdSet::Clear() {
    std::fill(slots_.begin(), slots_.end(), kEmpty);
    count_ = 0;
}

void FileIdSet::Grow() {
    std::vector<FileId> old(std::max(kFirstSlots, slots_.size() * 2));
    old.swap(slots_);
    for (const FileId& id : old) {
        if (id != kEmpty) slots_[SlotOf(id)] = id;
    }
}

}  // namespace melodeck
