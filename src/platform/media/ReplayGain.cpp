/*
 * Picks the valid gain that fits the mode and turns it from dB into a linear factor, capped by the
 * peak that goes with it.
 */
#include "platform/media/ReplayGain.h"

#include <algorithm>
#include <cmath>

namespace melodeck {
namespace {

std::optional<double> ValidGain(std::optional<double> gain) {
    if (gain && std::isfinite(*gain) && *gain > -60.0 && *gain < 60.0) return gain;
    return std::nullopt;
}

double ValidPeak(std::optional<double> peak) {
    return peak && std::isfinite(*peak) && *peak > 0.0 ? *peak : 1.0;
}

}  // namespace

void ReplayGainValues::FillFrom(const ReplayGainValues& other) {
    if (!trackGain) trackGain = other.trackGain;
    if (!trackPeak) trackPeak = other.trackPeak;
    if (!albumGain) albumGain = other.albumGain;
    if (!albumPeak) albumPeak = other.albumPeak;
}

double ReplayGainScale(ReplayGainMode mode, const ReplayGainValues& values) {
    if (mode == ReplayGainMode::Off) return 1.0;
    std::optional<double> gain;
    double peak = 1.0;
    if (mode == ReplayGainMode::Album && (gain = ValidGain(values.albumGain))) {
        peak = ValidPeak(values.albumPeak);
    } else if ((gain = ValidGain(values.trackGain))) {
        peak = ValidPeak(values.trackPeak);
    } else {
        return 1.0;
    }
    // With +6 dB and a peak of 0.8 the gain asks for about 1.995 but the peak allows 1.25, so 1.25
    // is returned; -6 dB with that peak gives about 0.501.
    return std::min(std::pow(10.0, *gain / 20.0), 1.0 / peak);
}

}  // namespace melodeck
