#pragma once
// Turns a selection in whole seconds into frame indices of the offset table (frame
// positions plus, as the last entry, the end of the last frame). The piece holds the
// frames from startIndex up to, not including, endIndex.
//
// Mode 0 counts frames at the first frame's rate: start = floor(s x fps),
// end = ceil(e x fps). Mode 1 finds the start through the Xing header (its table of
// contents, or linearly over the bytes without one) and adds ceil((e - s) x fps) + 1
// frames. A start in the last frame or later fails; an end past the table is clamped to
// its last entry.
//
// Threads: a value type; any thread.
#include <cstdint>
#include <vector>

#include "ringtone/ClipwrightFrameTable.h"
#include "ringtone/Mp3FrameInfo.h"
#include "ringtone/Mp3XingInfo.h"

namespace melodeck {

struct ClipwrightSelection {
    static constexpr int kModeFrameRate = 0;
    static constexpr int kModeToc = 1;

    // What mode 1 takes from the whole table: its entries (frames + 1) and its last
    // entry, the end of the last frame.
    struct Totals {
        double count = 0;
        uint32_t lastOffset = 0;
    };

    uint32_t startIndex = 0;
    uint32_t endIndex = 0;

    // False when s < 0, s >= e, the table has no frame or the start falls on or after the
    // last frame. Mode 1 needs xing.hasXing and the table's totals; the table is walked
    // only as far as the indices need.
    bool Compute(const Mp3FrameInfo& first, const Mp3XingInfo& xing, ClipwrightFrameTable& table,
                 const Totals& totals, int mode, int32_t startSeconds, int32_t endSeconds);
    // Over a whole table.
    bool Compute(const Mp3FrameInfo& first, const Mp3XingInfo& xing,
                 const std::vector<uint32_t>& offsets, int mode, int32_t startSeconds,
                 int32_t endSeconds);

    bool operator==(const ClipwrightSelection&) const = default;
};

}  // namespace melodeck
