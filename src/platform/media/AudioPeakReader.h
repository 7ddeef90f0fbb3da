#pragma once
// Reads the loudness outline of an audio file: the file is decoded through GStreamer
// (as fast as the decoder goes, no output) and each of `buckets` equal parts of its
// duration gets the peak level of its samples, 0 (silence) to 255 (full scale). The
// trim dialog draws these under its slider.
//
// MP3 is decoded by mpg123 where it is installed (it is about twice as fast as the
// libav decoder that decodebin would otherwise pick).
//
// Threads: any thread; each call builds its own pipeline. `cancel` (may be null) is
// polled every 50 ms and makes the call fail.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace melodeck {

struct AudioPeaks {
    std::vector<uint8_t> levels;  // `buckets` values over the whole duration
    double durationSeconds = 0;
};

// False when the file cannot be decoded (missing, not audio, damaged beyond use) or
// holds no samples.
bool ReadAudioPeaks(const std::string& hostPath, int buckets, AudioPeaks* out,
                    const std::atomic<bool>* cancel = nullptr);

}  // namespace melodeck
