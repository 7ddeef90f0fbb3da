#include "playback/ShuffleOrder.h"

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
    for (int i = count - 1; i >= 0; --i) {
        if (i == first) continue;
        uint32_t s = random() % n;
        while (order_[s] != -1) s = (s + 1) % n;
        order_[s] = i;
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
