#include "ringtone/ClipwrightSelection.h"

#include <algorithm>
#include <cmath>

namespace melodeck {

bool ClipwrightSelection::Compute(const Mp3FrameInfo& first, const Mp3XingInfo& xing,
                                  const std::vector<uint32_t>& offsets, int mode,
                                  int32_t startSeconds, int32_t endSeconds) {
    if (startSeconds < 0 || startSeconds >= endSeconds || offsets.size() < 2) return false;
    if (first.sampleRate == 0 || first.samplesPerFrame == 0) return false;
    const double count = static_cast<double>(offsets.size());
    const double fps = first.framesPerSecond;
    const double s = startSeconds;
    const double e = endSeconds;

    // Indices stay in double until they are known to fit the table.
    double start;
    double end;
    if (mode == kModeToc && xing.hasXing) {
        const double total = static_cast<double>(first.samplesPerFrame) / first.sampleRate * count;
        const double base = first.position;
        const double span = static_cast<double>(offsets.back()) - base;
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
        const auto found =
            std::lower_bound(offsets.begin(), offsets.end(), target,
                             [](uint32_t offset, double value) { return offset < value; });
        start =
            static_cast<double>(std::min<std::size_t>(found - offsets.begin(), offsets.size() - 1));
        end = start + std::ceil((e - s) * fps) + 1;
    } else {
        start = std::floor(s * fps);
        end = std::ceil(e * fps);
    }
    if (start >= count - 1) return false;
    startIndex = static_cast<uint32_t>(start);
    endIndex = end >= count ? static_cast<uint32_t>(count - 1) : static_cast<uint32_t>(end);
    return endIndex > startIndex;
}

}  // namespace melodeck
