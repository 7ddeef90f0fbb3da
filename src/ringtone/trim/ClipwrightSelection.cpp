#include "ringtone/trim/ClipwrightSelection.h"

#include <algorithm>
#include <cmath>

namespace melodeck {

namespace {

// A table index for a value computed in double (which may be far past any table).
uint64_t IndexOf(double value) {
    return static_cast<uint64_t>(std::min(value, 1e15));
}

}  // namespace

bool ClipwrightSelection::Compute(const Mp3FrameInfo& first, ClipwrightFrameTable& table,
                                  int32_t startSeconds, int32_t endSeconds) {
    if (startSeconds < 0 || startSeconds >= endSeconds || !table.Reach(1)) return false;
    if (first.sampleRate == 0 || first.samplesPerFrame == 0) return false;
    const double fps = first.framesPerSecond;
    // Indices stay in double until they are known to fit the table.
    const double start = std::floor(startSeconds * fps);
    const double end = std::ceil(endSeconds * fps);
    // The start must be a frame: an entry must follow it.
    if (!table.Reach(IndexOf(start) + 1)) return false;
    startIndex = static_cast<uint32_t>(start);
    endIndex = table.Reach(IndexOf(end)) ? static_cast<uint32_t>(end)
                                         : static_cast<uint32_t>(table.Offsets().size() - 1);
    return endIndex > startIndex;
}

bool ClipwrightSelection::Compute(const Mp3FrameInfo& first, const std::vector<uint32_t>& offsets,
                                  int32_t startSeconds, int32_t endSeconds) {
    if (offsets.empty()) return false;
    ClipwrightFrameTable table(offsets);
    return Compute(first, table, startSeconds, endSeconds);
}

}  // namespace melodeck
