#pragma once
// The player slider's seeks: each position the stylus lets the thumb go at waits here
// until the seek timer hands it to the controller, one a tick. From a let-go until a
// tick finds nothing left the slider is dragging: it shows the last let-go position,
// not the playing one.
//
// Threads: any; mutex_ guards every member.
#include <cstddef>
#include <deque>
#include <mutex>

namespace melodeck {

class SeekQueue {
  public:
    // The stylus let the thumb go at `position`.
    void Push(int position);
    // The next position to seek to; false, and the drag over, when none is left.
    bool Take(int* position);
    bool IsDragging() const;
    std::size_t Size() const;
    // The last let-go position while dragging, otherwise `playing`.
    int Shown(int playing) const;

  private:
    mutable std::mutex mutex_;
    int last_ = 0;
    bool dragging_ = false;
    std::deque<int> seeks_;
};

}  // namespace melodeck
