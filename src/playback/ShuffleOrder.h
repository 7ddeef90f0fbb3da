#pragma once
// The shuffle order of the queue: shuffle position -> queue index, each index exactly
// once, position 0 holding the index shuffling started from. Built with the fixed
// probing rule below from any uniform 32-bit source.
//
// Threads: none of its own; the playback controller guards it with its queue lock.
#include <cstdint>
#include <functional>
#include <vector>

namespace melodeck {

class ShuffleOrder {
  public:
    using Random = std::function<uint32_t()>;

    // A first index outside 1..n-1 starts the order with 0.
    void Build(int count, int first, const Random& random);
    // The identity order of `count` entries (before any shuffle).
    void Reset(int count);
    int Count() const { return static_cast<int>(order_.size()); }
    int At(int position) const { return order_[static_cast<std::size_t>(position)]; }
    // Position holding `index`, or -1.
    int PositionOf(int index) const;
    void Clear() { order_.clear(); }

  private:
    std::vector<int> order_;
};

}  // namespace melodeck
