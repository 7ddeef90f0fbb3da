/*
 * Keeps a short list of non-empty rectangles of which no two overlap or touch once Add returns.
 * Add merges to keep this so, which may cover more area than was added; TakePart and RemoveInside
 * only take parts away.
 */
#include "platform/window/ScreenRegion.h"

#include <cstdint>
#include <limits>

namespace melodeck {
namespace {

bool Touches(const Rect& a, const Rect& b) {
    // A shared edge or corner counts: squares 0..10 and 10..20 on both axes merge into one of
    // 20x20.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int64_t Area(const Rect& r) {
    return static_cast<int64_t>(r.Width()) * r.Height();
}

}  // namespace

void ScreenRegion::Add(const Rect& rect) {
    if (rect.IsEmpty()) return;
    Rect grown = rect;
    // A merged part may now touch others: merge until none does.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = parts_.begin(); it != parts_.end(); ++it) {
            if (Touches(*it, grown)) {
                grown = grown.Union(*it);
                parts_.erase(it);
                merged = true;
                // The erase invalidated the iterator and grown is larger now, so the search starts
                // over.
                break;
            }
        }
    }
    if (parts_.size() < kMaxParts) {
        parts_.push_back(grown);
        return;
    }
    auto best = parts_.begin();
    int64_t least = std::numeric_limits<int64_t>::max();
    for (auto it = parts_.begin(); it != parts_.end(); ++it) {
        const int64_t growth = Area(it->Union(grown)) - Area(*it);
        if (growth < least) {
            least = growth;
            best = it;
        }
    }
    const Rect joined = best->Union(grown);
    parts_.erase(best);
    // The list is one below the limit here, so this call cannot come back to this branch.
    Add(joined);
}

Rect ScreenRegion::Bounds() const {
    Rect all;
    for (const Rect& r : parts_) all = all.Union(r);
    return all;
}

Rect ScreenRegion::TakePart() {
    if (parts_.empty()) return {};
    const Rect first = parts_.front();
    parts_.erase(parts_.begin());
    return first;
}

void ScreenRegion::RemoveInside(const Rect& rect) {
    // A part only partly covered stays whole.
    std::erase_if(parts_, [&](const Rect& r) { return rect.Intersect(r) == r; });
}

}  // namespace melodeck
