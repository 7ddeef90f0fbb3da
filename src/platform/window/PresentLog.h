#pragma once
// With MELODECK_PRESENT_LOG=FILE, one line per present of the screen to the desktop:
// "<monotonic ms> <screen pixels shown> <rectangles> <left,top,right,bottom>...", so that a
// benchmark or a test can count frames and the area they cover from outside. Without the variable
// it does nothing. The line is written at once (the file may be read while the program runs).
//
// Threads: the UI thread (the presenter).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/canvas/Geometry.h"

namespace melodeck {

class PresentLog {
  public:
    PresentLog();
    ~PresentLog();
    PresentLog(const PresentLog&) = delete;
    PresentLog& operator=(const PresentLog&) = delete;

    void Note(const std::vector<Rect>& shown);

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace melodeck
