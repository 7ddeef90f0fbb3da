// The trimming engine inside one process: Open and Trim (60 s to
// 90 s) of a 10-minute, 128 kbit/s stream of byte-built frames, without the start-up of
// a process or the device layout.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/trim/CClipwright.h"

namespace {

// MPEG-1 layer III, 128 kbit/s, 44,100 Hz, joint stereo; padding as an encoder sets it.
std::string TenMinutes() {
    std::string stream;
    const int frames = 600 * 44100 / 1152 + 1;
    uint32_t rest = 0;
    for (int i = 0; i < frames; ++i) {
        rest += 144 * 128000 % 44100;
        const bool padding = rest >= 44100;
        if (padding) rest -= 44100;
        std::string frame(417 + (padding ? 1 : 0), static_cast<char>(i * 31));
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = static_cast<char>(padding ? 0x92 : 0x90);
        frame[3] = '\x64';
        frame[4] = frame[5] = 0;  // main_data_begin 0: nothing to repair
        stream += frame;
    }
    return stream;
}

class TrimFixture : public benchmark::Fixture {
  public:
    void SetUp(const benchmark::State&) override {
        if (!root_.empty()) return;
        char pattern[] = "/tmp/melodeck-trim-bench-XXXXXX";
        root_ = mkdtemp(pattern);
        melodeck::DeviceLayoutOptions options;
        options.deviceRoot = root_ + "/dev";
        options.cardsDirs = {root_ + "/cards"};
        options.configFile = root_ + "/none.conf";
        std::string error;
        files_.Configure(options, &error);
        std::ofstream(root_ + "/dev/song.mp3", std::ios::binary) << TenMinutes();
    }
    ~TrimFixture() override {
        std::error_code error;
        if (!root_.empty()) std::filesystem::remove_all(root_, error);
    }

  protected:
    melodeck::DeviceFileSystem files_;

  private:
    std::string root_;
};

BENCHMARK_F(TrimFixture, OpenAndTrim60To90)(benchmark::State& state) {
    for (auto _ : state) {
        melodeck::CClipwright engine(files_);
        const bool ok = engine.Open(u"\\song.mp3") && engine.Trim(u"\\piece.mp3", 60, 90);
        if (!ok) state.SkipWithError("trim failed");
        benchmark::DoNotOptimize(ok);
    }
}

BENCHMARK_F(TrimFixture, OpenOnly)(benchmark::State& state) {
    for (auto _ : state) {
        melodeck::CClipwright engine(files_);
        benchmark::DoNotOptimize(engine.Open(u"\\song.mp3"));
    }
}

}  // namespace

BENCHMARK_MAIN();
