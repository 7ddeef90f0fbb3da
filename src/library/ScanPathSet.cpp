#include "library/ScanPathSet.h"

namespace melodeck {

void ScanPathSet::Add(std::u16string_view path, const FileStamp& stamp) {
    entries_.push_back({std::u16string(path), stamp});
}

void ScanPathSet::Index() {
    index_.clear();
    index_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].path, i);
}

const FileStamp* ScanPathSet::MarkSeen(std::u16string_view path) {
    const auto it = index_.find(path);
    if (it == index_.end()) return nullptr;
    Entry& entry = entries_[it->second];
    if (entry.seen) return nullptr;
    entry.seen = true;
    return &entry.stamp;
}

}  // namespace melodeck
