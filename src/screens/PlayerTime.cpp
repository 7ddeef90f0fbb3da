/*
 * Turns whole seconds into clock text; a negative result, such as the remaining time once the
 * position has passed the duration, shows as 00:00.
 */
#include "screens/PlayerTime.h"

#include <cstdio>

#include "platform/text/Text.h"

namespace melodeck {

std::u16string FormatPlayerTime(int positionSeconds, int durationSeconds, int timeMode) {
    int t = positionSeconds;
    if (timeMode == kTimeRemaining) t = durationSeconds - t;
    if (t < 0) t = 0;
    // 3725 s gives h = 1, then 125 / 60 = 2 and 3725 % 60 = 5: "01:02:05".
    const int h = t / 3600;
    char buffer[32];
    if (h == 0) {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d", t / 60, t % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, (t - 3600 * h) / 60, t % 60);
    }
    return text::FromUtf8(buffer);
}

}  // namespace melodeck
