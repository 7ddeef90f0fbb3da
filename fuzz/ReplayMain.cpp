// Replays a fuzz target's corpus without libFuzzer, in any build: every file of the
// folders (or the files) named on the command line goes once through the target's entry
// point. A target that meets a fault aborts, so the test fails; the input it was on is
// the last one named on stderr.
//   <target>_replay CORPUS_DIR_OR_FILE...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i])) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        } else if (fs::is_regular_file(argv[i], error)) {
            inputs.emplace_back(argv[i]);
        } else {
            std::cerr << "replay: no such file or folder: " << argv[i] << "\n";
            return 2;
        }
    }
    // An empty corpus replays nothing and would pass: a wrong path must not look green.
    if (inputs.empty()) {
        std::cerr << "usage: " << argv[0] << " CORPUS_DIR_OR_FILE... (no input found)\n";
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
        std::cerr << input.string() << std::endl;
        std::vector<uint8_t> bytes = ReadAll(input);
        const std::size_t size = bytes.size();
        // Like libFuzzer, hand over a real buffer even for an empty input.
        bytes.resize(std::max<std::size_t>(size, 1));
        LLVMFuzzerTestOneInput(bytes.data(), size);
    }
    std::cerr << inputs.size() << " inputs replayed\n";
    return 0;
}
