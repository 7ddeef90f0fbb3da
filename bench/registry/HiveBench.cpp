// Reading a hive that an outsider made large: one key 1,000 levels deep (the file
// lists every level, each with its full path) and one key with 30,000 values. Every
// query re-reads the hive, so these are the cost of one query. Target: each under
// 100 ms (they took 6.9 s and 26 s when lookups folded every prefix and searched the
// values one by one; measured here: about 60 ms and 27 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/registry/Hive.h"
#include "platform/registry/HiveFile.h"

namespace melodeck {
namespace {

std::string DeepHive(int levels) {
    std::string text, path = "HKEY_CURRENT_USER";
    for (int i = 0; i < levels; ++i) {
        path += "\\Level" + std::to_string(i);
        text += "[" + path + "]\n\"v\"=dword:00000001\n";
    }
    return text;
}

std::string WideHive(int values) {
    std::string text = "[HKEY_CURRENT_USER\\Wide]\n";
    for (int i = 0; i < values; ++i) text += "\"Value" + std::to_string(i) + "\"=\"data\"\n";
    return text;
}

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        Hive hive;
        std::vector<std::string> problems;
        ParseHive(text, RegRoot::CurrentUser, &hive, &problems);
        benchmark::DoNotOptimize(hive.keys().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_DeepKey(benchmark::State& state) {
    Parse(state, DeepHive(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DeepKey)->Arg(512)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ManyValues(benchmark::State& state) {
    Parse(state, WideHive(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ManyValues)->Arg(16384)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace melodeck

BENCHMARK_MAIN();
