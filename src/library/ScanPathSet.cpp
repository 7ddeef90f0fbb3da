#include "library/ScanPathSet.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace melodeck {

void ScanPathSet::Add(std::u16string_view path, const FileStamp& stamp) {
    entries_.push_back({text::FoldCase(path), std::u16string(path), stamp});
}

void ScanPathSet::Sort() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.path < b.path;
    });
}

const FileStamp* ScanPathSet::MarkSeen(std::u16string_view path) {
    const std::u16string key = text::FoldCase(path);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, const std::u16string& k) { return e.key < k; });
    for (; it != entries_.end() && it->key == key; ++it) {
        if (it->path != path) continue;
        if (it->seen) return nullptr;
        it->seen = true;
        return &it->stamp;
    }
    return nullptr;
}

}  // namespace melodeck
