#pragma once
// The requested queue indices of the playback controller: a stack of at most 128, of
// which only the newest is carried out, so that skips that wait together cost one song
// switch.
//
// Threads: any thread; mutex_ guards the stack.
#include <cstddef>
#include <mutex>
#include <vector>

namespace melodeck {

class PendingRequests {
  public:
    static constexpr std::size_t kCapacity = 128;

    // Ignored when full.
    void Push(int index);
    // The newest value, or -1.
    int Peek() const;
    int Count() const;
    // The newest value (-1 when empty); empties the stack.
    int Take();

  private:
    mutable std::mutex mutex_;
    std::vector<int> stack_;  // guarded by mutex_
};

}  // namespace melodeck
