#pragma once
// What each part of a screen showed when it was last asked for and where, so that after
// a change only the parts that look different are drawn again. A part is a number, its
// place and a key of what it shows (its text, its state, its offset); a part that moved
// or changed is drawn again in its old and its new place. A new element of a screen
// takes part by noting itself with the others.
//
// Threads: the screen's thread (the UI thread).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Geometry.h"

namespace melodeck {

class ChangedParts {
  public:
    // Remembers what the part shows now; when its place or look differ from the last
    // note (or it was never noted), adds the old and the new place to `dirty` (when
    // given) and returns true.
    bool Note(int part, const Rect& where, std::u16string_view look, std::vector<Rect>* dirty);

  private:
    struct Shown {
        Rect where;
        std::u16string look;
    };
    std::map<int, Shown> parts_;
};

}  // namespace melodeck
