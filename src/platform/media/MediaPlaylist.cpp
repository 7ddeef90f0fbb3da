/*
 * Holds the items of a playlist behind one lock per call. Two calls in a row are not one step: the
 * list can change between Count and Item, and Item then answers null.
 */
#include "platform/media/MediaPlaylist.h"

#include <utility>

namespace melodeck {

int MediaPlaylist::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(items_.size());
}

MediaItemPtr MediaPlaylist::Item(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

void MediaPlaylist::Clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

void MediaPlaylist::Append(MediaItemPtr item) {
    // Null items are kept out, so a null from Item can only mean a bad index.
    if (!item) return;
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
}

// An item appended twice gives its first position; a null item gives -1.
int MediaPlaylist::IndexOf(const MediaItemPtr& item) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (IsIdentical(items_[i], item)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace melodeck
