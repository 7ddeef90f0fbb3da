#pragma once
// ReplayGain: the loudness correction a song's tags ask for, and the scale the player
// applies for it. Gains are dB towards the ReplayGain reference loudness; peaks are the
// largest sample of the track (or album), 1.0 being full scale.
//
// Which gain: Album takes the album gain where the song has one, else its track gain;
// Track takes the track gain only; Off takes none. A song without the gain asked for
// plays unchanged (a pre-amp of 0 dB). Peak protection: the scale never lifts the peak
// that belongs to the gain above full scale, and a gain without its peak counts the
// peak as 1.0, so such a gain may lower a song but never raise it: nothing clips.
// Values outside what a tag can sensibly hold (gains beyond +-60 dB, peaks of 0 or
// less) count as missing.
//
// Threads: plain values and a pure function; any thread.
#include <optional>

namespace melodeck {

enum class ReplayGainMode : int { Off = 0, Track = 1, Album = 2 };

struct ReplayGainValues {
    std::optional<double> trackGain;  // dB
    std::optional<double> trackPeak;  // linear
    std::optional<double> albumGain;  // dB
    std::optional<double> albumPeak;  // linear

    bool Empty() const { return !trackGain && !trackPeak && !albumGain && !albumPeak; }
    // Takes from `other` each value this one lacks.
    void FillFrom(const ReplayGainValues& other);
    bool operator==(const ReplayGainValues&) const = default;
};

// How one song's stream plays: the mode its place in the queue asks for, and the values
// the program's own tag readers found, which fill what the stream's tags lack.
struct StreamGain {
    ReplayGainMode mode = ReplayGainMode::Off;
    ReplayGainValues fill;
    bool operator==(const StreamGain&) const = default;
};

// The linear factor for a song in `mode` (1.0: unchanged).
double ReplayGainScale(ReplayGainMode mode, const ReplayGainValues& values);

}  // namespace melodeck
