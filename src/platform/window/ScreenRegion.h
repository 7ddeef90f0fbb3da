#pragma once
// A part of the screen as a few rectangles: what a window must paint again, or what the
// display must show again. Adding a rectangle that overlaps or touches a part merges the
// two, so parts far apart (the title line at the top and the time further down) stay
// apart and each is drawn and shown alone; past kMaxParts the new rectangle joins the
// part it grows least.
//
// Threads: a plain value; the window system keeps its regions under its lock.
#include <cstddef>
#include <vector>

#include "platform/canvas/Geometry.h"

namespace melodeck {

class ScreenRegion {
  public:
    static constexpr std::size_t kMaxParts = 16;

    void Add(const Rect& rect);
    void Clear() { parts_.clear(); }
    bool IsEmpty() const { return parts_.empty(); }
    // The smallest rectangle holding every part.
    Rect Bounds() const;
    const std::vector<Rect>& Parts() const { return parts_; }
    // Removes and returns one part (empty when there is none).
    Rect TakePart();
    // Drops the parts that lie inside `rect`.
    void RemoveInside(const Rect& rect);

  private:
    std::vector<Rect> parts_;
};

}  // namespace melodeck
