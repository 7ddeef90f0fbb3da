#pragma once
// The player's time text: the elapsed time (mode 1) or the remaining time (mode 0) as
// "mm:ss", or "hh:mm:ss" from one hour on. Plain function; any thread.
#include <string>

namespace melodeck {

inline constexpr int kTimeRemaining = 0;
inline constexpr int kTimeElapsed = 1;

std::u16string FormatPlayerTime(int positionSeconds, int durationSeconds, int timeMode);

}  // namespace melodeck
