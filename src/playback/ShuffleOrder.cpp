#include "playback/ShuffleOrder.h"

#include <vector>

namespace melodeck {

void ShuffleOrder::Build(int count, int first, const Random& random) {
    if (count <= 0) {
        order_.clear();
        return;
    }
    if (first < 1 || first > count - 1) first = 0;
    order_.assign(static_cast<std::size_t>(count), -1);
    order_[0] = first;
    const auto n = static_cast<uint32_t>(count);
    // Each index goes to the first free slot at or after a random one, wrapping at the
    // end. free[s] leads towards that slot (a taken slot points past itself, and paths
    // are shortened as they are followed), so that a long run of taken slots is not
    // stepped through again for every index; slot n stands for the wrap to 0.
    std::vector<uint32_t> free(n + 1);
    for (uint32_t s = 0; s <= n; ++s) free[s] = s;
    const auto firstFree = [&](uint32_t s) {
        while (free[s] != s) {
            free[s] = free[free[s]];
            s = free[s];
        }
        return s;
    };
    free[0] = 1;
    for (int i = count - 1; i >= 0; --i) {
        if (i == first) continue;
        uint32_t s = firstFree(random() % n);
        if (s == n) s = firstFree(0);
        order_[s] = i;
        free[s] = s + 1;
    }
}

void ShuffleOrder::Reset(int count) {
    order_.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
}

int ShuffleOrder::PositionOf(int index) const {
    for (std::size_t p = 0; p < order_.size(); ++p) {
        if (order_[p] == index) return static_cast<int>(p);
    }
    return -1;
}

}  // namespace melodeck
