/*
 * Guards each operation with one lock, so in Take no Push can slip between reading the newest
 * value and emptying the stack.
 */
#include "playback/PendingRequests.h"

namespace melodeck {

void PendingRequests::Push(int index) {
    std::lock_guard lock(mutex_);
    // With 128 values held, a 129th is dropped.
    if (stack_.size() < kCapacity) stack_.push_back(index);
}

int PendingRequests::Peek() const {
    std::lock_guard lock(mutex_);
    return stack_.empty() ? -1 : stack_.back();
}

int PendingRequests::Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(stack_.size());
}

int PendingRequests::Take() {
    std::lock_guard lock(mutex_);
    const int newest = stack_.empty() ? -1 : stack_.back();
    stack_.clear();
    return newest;
}

}  // namespace melodeck
