/*
 * Holds slider positions in a first-in, first-out queue. Taking the last one keeps the drag going;
 * only a Take that finds the queue empty ends it.
 */
#include "screens/SeekQueue.h"

namespace melodeck {

void SeekQueue::Push(int position) {
    std::lock_guard lock(mutex_);
    // Kept apart from the queue, so Shown still has a position after the last seek is taken.
    last_ = position;
    dragging_ = true;
    seeks_.push_back(position);
}

bool SeekQueue::Take(int* position) {
    std::lock_guard lock(mutex_);
    if (seeks_.empty()) {
        dragging_ = false;
        return false;
    }
    *position = seeks_.front();
    seeks_.pop_front();
    return true;
}

bool SeekQueue::IsDragging() const {
    std::lock_guard lock(mutex_);
    return dragging_;
}

std::size_t SeekQueue::Size() const {
    std::lock_guard lock(mutex_);
    return seeks_.size();
}

int SeekQueue::Shown(int playing) const {
    std::lock_guard lock(mutex_);
    return dragging_ ? last_ : playing;
}

}  // namespace melodeck
