#include "ringtone/ClipwrightSelection.h"

#include <algorithm>
#include <cmath>

namespace melodeck {

namespace {

// A table index for a value computed in double (which may be far past any table).
uint64_t IndexOf(double value) {
    return static_cast<uint64_t>(std::min(value, 1e15));
}

}  // namespace

bool ClipwrightSelection::Compute(const Mp3FrameInfo& first, const Mp3XingInfo& xing,
                                  ClipwrightFrameTable& table, const Totals& totals, int mode,
                                  int32_t startSeconds, int32_t endSeconds) {
    if (startSeconds < 0 || startSeconds >= endSeconds || !table.Reach(1)) return false;
    if (first.sampleRate == 0 || first.samplesPerFrame == 0) return false;
    const double fps = first.framesPerSecond;
    const double s = startSeconds;
    const double e = endSeconds;

    // Indices stay in double until they are known to fit the table.
    double start;
    double end;
    if (mode == kModeToc && xing.hasXing) {
        const double total =
            static_cast<double>(first.samplesPerFrame) / first.sampleRate * totals.count;
        const double base = first.position;
        const double span = static_cast<double>(totals.lastOffset) - base;
        double target;
        if (xing.tocPresent) {
            // A start past the announced length would index beyond the table's 100
            // entries; the last entry is the furthest the table can point.
            const double percent = std::floor(s * 100.0 / total);
            const auto p = static_cast<uint32_t>(std::clamp(percent, 0.0, 99.0));
            target = base + std::floor(span * xing.TocEntry(p) / 256.0);
        } else {
            target = base + span / total * s;
        }
        start = table.FirstAtOrAfter(target);
        end = start + std::ceil((e - s) * fps) + 1;
    } else {
        start = std::floor(s * fps);
        end = std::ceil(e * fps);
    }
    // The start must be a frame: an entry must follow it.
    if (!table.Reach(IndexOf(start) + 1)) return false;
    startIndex = static_cast<uint32_t>(start);
    endIndex = table.Reach(IndexOf(end)) ? static_cast<uint32_t>(end)
                                         : static_cast<uint32_t>(table.Offsets().size() - 1);
    return endIndex > startIndex;
}

bool ClipwrightSelection::Compute(const Mp3FrameInfo& first, const Mp3XingInfo& xing,
                                  const std::vector<uint32_t>& offsets, int mode,
                                  int32_t startSeconds, int32_t endSeconds) {
    if (offsets.empty()) return false;
    ClipwrightFrameTable table(offsets);
    const Totals totals{static_cast<double>(offsets.size()), offsets.back()};
    return Compute(first, xing, table, totals, mode, startSeconds, endSeconds);
}

}  // namespace melodeck
