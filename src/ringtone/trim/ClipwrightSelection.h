#pragma once
// Turns a selection in whole seconds into frame indices of the offset table (frame
// positions plus, as the last entry, the end of the last frame). The piece holds the
// frames from startIndex up to, not including, endIndex.
//
// Frames are counted at the first frame's rate: start = floor(s x fps),
// end = ceil(e x fps), so that the piece starts and ends within a frame of the marks.
// A start in the last frame or later fails; an end past the table is clamped to its
// last entry.
//
// Threads: a value type; any thread.
#include <cstdint>
#include <vector>

#include "ringtone/trim/ClipwrightFrameTable.h"
#include "ringtone/trim/Mp3FrameInfo.h"

namespace melodeck {

struct ClipwrightSelection {
    uint32_t startIndex = 0;
    uint32_t endIndex = 0;

    // False when s < 0, s >= e, the table has no frame or the start falls on or after the
    // last frame. The table is walked only as far as the indices need.
    bool Compute(const Mp3FrameInfo& first, ClipwrightFrameTable& table, int32_t startSeconds,
                 int32_t endSeconds);
    // Over a whole table.
    bool Compute(const Mp3FrameInfo& first, const std::vector<uint32_t>& offsets,
                 int32_t startSeconds, int32_t endSeconds);
};

}  // namespace melodeck
