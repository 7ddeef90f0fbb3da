// The media-information benchmark, Melodeck side.
//   mediainfo_bench read DIR ROUNDS [KIND...]
//                                     reads every file of the corpus (DIR/mp3, DIR/wma,
//                                     DIR/aac, or the folders of the KINDs named:
//                                     flac, ogg, opus, m4a; make_corpus.py writes it) with
//                                     ReadMediaInfo through the device file system,
//                                     ROUNDS timed passes after a warm-up pass; prints
//                                     files per second and the bytes read per file
//                                     (the kernel's count of this process's reads)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadCounter.h"
#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/MediaInfo.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace {

using namespace melodeck;
namespace fs = std::filesystem;

// Maps the corpus folder into a device layout as \Bench, gathers the device path of each regular
// file under the kinds' folders, then times whole passes over that list. Each kind's folder must
// exist, because the directory iterator throws on a missing one.
int Read(const fs::path& dir, int rounds, std::vector<std::string> kinds) {
    if (kinds.empty()) kinds = {"mp3", "wma", "aac"};
    DeviceLayoutOptions options;
    options.deviceRoot = (dir / "device").string();
    options.configFile = (dir / "device.conf").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Configure gets the path.
    std::ofstream(options.configFile) << "# benchmark layout\n";
    options.cardsDirs = {(dir / "cards").string()};
    fs::create_directories(options.cardsDirs[0]);
    options.mounts.push_back({u"\\Bench", fs::absolute(dir).string()});
    std::string error;
    DeviceFileSystem files;
    if (!files.Configure(options, &error)) {
        std::fprintf(stderr, "mediainfo_bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::u16string> paths;
    for (const std::string& kind : kinds) {
        for (const auto& entry : fs::recursive_directory_iterator(dir / kind)) {
            if (!entry.is_regular_file()) continue;
            // DIR/mp3/x/1.mp3 becomes \Bench\mp3\x\1.mp3: relative to DIR, under the mount, with
            // the slashes turned below.
            std::u16string path =
                u"\\Bench\\" + text::FromUtf8(fs::relative(entry.path(), dir).string());
            std::replace(path.begin(), path.end(), u'/', u'\\');
            paths.push_back(std::move(path));
        }
    }
    // Directory iteration has no specified order; sorting makes each pass and run read in the same
    // one.
    std::sort(paths.begin(), paths.end());
    const DeviceFileSource source(files);
    std::vector<double> rates;
    std::size_t withTitle = 0;
    std::size_t checksum = 0;
    int64_t bytesRead = 0;
    // Round 0 is the warm-up: ROUNDS of 5 makes six passes and five rates.
    for (int round = 0; round <= rounds; ++round) {
        // Restarted each pass, so the printed count covers one pass, while checksum sums the text
        // lengths of them all, warm-up included, and compares only between runs of equal ROUNDS.
        withTitle = 0;
        const int64_t readBefore = bench::BytesRead();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& path : paths) {
            SongInfo info;
            ReadMediaInfo(path, &info, source);
            checksum += info.title.size() + info.artist.size() + info.album.size() +
                        info.genre.size() + info.composer.size();
            withTitle += !info.title.empty() && !info.artist.empty();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (round > 0) rates.push_back(static_cast<double>(paths.size()) / took.count());
        // Overwritten each round, so the last pass is reported. Both counter calls lie outside the
        // timed span.
        bytesRead = bench::BytesRead() - readBefore;
    }
    // Sorted for the median; with four rates, index 2 takes the upper of the middle two.
    std::sort(rates.begin(), rates.end());
    std::printf(
        "melodeck files=%zu with_title_and_artist=%zu checksum=%zu files_per_second=%.0f "
        "bytes_per_file=%.0f\n",
        paths.size(), withTitle, checksum, rates[rates.size() / 2],
        static_cast<double>(bytesRead) / static_cast<double>(paths.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "read" && argc >= 4) {
        // atoi gives 0 for text that is no number; raising it to 1 ensures a rate for the median.
        // With no KIND the range is empty and Read uses its defaults.
        return Read(argv[2], std::max(1, std::atoi(argv[3])), {argv + 4, argv + argc});
    }
    std::fprintf(stderr, "usage: mediainfo_bench read DIR ROUNDS [KIND...]\n");
    return 2;
}
