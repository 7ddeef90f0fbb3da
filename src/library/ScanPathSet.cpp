/*
 * Appends paths to one text buffer and finds them again through an open-addressed index of entry
 * numbers. Entries refer to the text by offset, so it may move as it grows. MarkSeen answers for a
 * path once, which leaves the entries the walk did not reach unmarked.
 */
#include "library/ScanPathSet.h"

#include <cstring>
#include <functional>

namespace melodeck {

void ScanPathSet::Add(std::u16string_view path, const FileStamp& stamp) {
    entries_.push_back({text_.size(), path.size(), std::hash<std::u16string_view>{}(path), stamp});
    text_ += path;
}

std::u16string_view ScanPathSet::At(std::size_t index) const {
    return std::u16string_view(text_).substr(entries_[index].begin, entries_[index].size);
}

void ScanPathSet::Index() {
    // Ten entries double 16 to 32 slots, since 16 is below 20. At least half the slots stay empty,
    // so a probe always ends.
    std::size_t slots = 16;
    while (slots < entries_.size() * 2) slots *= 2;
    index_.assign(slots, kNoEntry);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash & mask;
        while (index_[slot] != kNoEntry) slot = (slot + 1) & mask;
        index_[slot] = static_cast<uint32_t>(i);
    }
}

const FileStamp* ScanPathSet::MarkSeen(std::u16string_view path) {
    if (index_.empty()) return nullptr;
    const std::size_t hash = std::hash<std::u16string_view>{}(path);
    const std::size_t mask = index_.size() - 1;
    // Of equal paths the first added is found (it took the earlier slot).
    for (std::size_t slot = hash & mask; index_[slot] != kNoEntry; slot = (slot + 1) & mask) {
        Entry& entry = entries_[index_[slot]];
        // Equal bytes are the test (the traits' compare goes unit by unit).
        if (entry.hash != hash || entry.size != path.size() ||
            std::memcmp(text_.data() + entry.begin, path.data(), path.size() * sizeof(char16_t)) !=
                0) {
            continue;
        }
        // A second find of the same path gets null, just like an unknown path.
        if (entry.seen) return nullptr;
        entry.seen = true;
        return &entry.stamp;
    }
    return nullptr;
}

}  // namespace melodeck
