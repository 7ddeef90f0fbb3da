// The trimmer's waveform: decoding a 10-minute VBR MP3 (44,100 Hz stereo) through
// GStreamer and folding it into the slider's 512 peak levels. Target: under 1 s, so
// that the outline is there about when the preview has started.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GstTools.h"
#include "platform/media/AudioPeakReader.h"

namespace {

std::string TenMinuteSong() {
    static const std::string path = [] {
        const std::string folder =
            (std::filesystem::temp_directory_path() / "melodeck-peaks-bench").string();
        std::filesystem::create_directories(folder);
        const std::string song = folder + "/ten-minutes.mp3";
        if (!std::filesystem::exists(song)) {
            melodeck::test::Shell(
                "gst-launch-1.0 -q audiotestsrc wave=pink-noise num-buffers=6000 "
                "samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! "
                "lamemp3enc target=quality quality=4 ! xingmux ! filesink location=" +
                melodeck::test::Quote(song + ".part"));
            std::filesystem::rename(song + ".part", song);
        }
        return song;
    }();
    return path;
}

void BM_PeaksOfTenMinutes(benchmark::State& state) {
    const std::string song = TenMinuteSong();
    melodeck::AudioPeaks peaks;
    for (auto _ : state) {
        if (!melodeck::ReadAudioPeaks(song, 512, &peaks)) {
            state.SkipWithError("the song cannot be decoded");
            break;
        }
        benchmark::DoNotOptimize(peaks.levels.data());
    }
    state.counters["audio_seconds"] = peaks.durationSeconds;
}
BENCHMARK(BM_PeaksOfTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
