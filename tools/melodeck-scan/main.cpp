// melodeck-scan: runs the library's device scan and card scans with the real worker
// into the real volume and prints songs per storage, values per list and the time
// taken; or, with --query, runs the library query and prints its items. A rescan keeps
// the records of files unchanged since they were stored; --full reads every file again.
//
//   melodeck-scan [--device-root DIR] [--cards-dir DIR] [--mount DEV=HOST]
//                 [--scan-root PATH] [--full] [--query SORT COLUMN|LIST [COLUMN=VALUE...]]
//
// Query output is one item per line, "key" or "key<TAB>path", with control characters
// of names and tags escaped ("\n", "\x1b").
//
// Exit codes: 0 done, 1 the library could not start, 2 bad arguments.
//
// For crash tests: with MELODECK_SCAN_KILL_AFTER=N in the environment the scan kills
// its own process (SIGKILL, as kill -9 would) when it is about to read the tags of its
// N+1st file, so that the kill lands mid-scan at a known point.
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QueryArguments.h"
#include "ScanReport.h"
#include "library/DeviceSongInfoReader.h"
#include "library/LibraryDatabase.h"
#include "platform/clock/Clock.h"
#include "platform/text/Collator.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

using namespace melodeck;

namespace {

int Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: melodeck-scan [--device-root DIR] [--cards-dir DIR] [--mount DEV=HOST]\n"
                 "                     [--scan-root PATH] [--full]\n"
                 "                     [--query SORT COLUMN|LIST [COLUMN=VALUE...]]\n"
                 "  scans the device and the cards into the library, or queries it;\n"
                 "  --full reads every file again, unchanged ones too\n%s",
                 tools::kQueryNames);
    return out == stdout ? 0 : 2;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "melodeck-scan: %s\n", message.c_str());
    return Usage(stderr);
}

std::string Shown(std::u16string_view value) {
    return text::ToUtf8(text::EscapeControls(value));
}

// The data folder with its parents, as the settings create it at start.
void CreateWithParents(const DeviceFileSystem& fs, std::u16string_view folder) {
    for (std::size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] == u'\\') fs.CreateFolder(folder.substr(0, i));
    }
    fs.CreateFolder(folder);
}

// The process's own peak (the kernel's high-water mark of this image): getrusage keeps
// the peak of the process before exec, so a tool started by a large parent would report
// the parent's.
long PeakMemoryKb() {
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (kb < 0 && std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) != 1) kb = -1;
        }
        std::fclose(status);
        if (kb >= 0) return kb;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Counts the files the scan reads and kills the process at the stated count.
class KillingReader final : public SongInfoReader {
  public:
    KillingReader(SongInfoReader& inner, long reads) : inner_(inner), left_(reads) {}
    int Read(std::u16string_view path, SongInfo* info) override {
        Count();
        return inner_.Read(path, info);
    }
    int ReadIn(const DeviceFolder& in, std::u16string_view path, SongInfo* info) override {
        Count();
        return inner_.ReadIn(in, path, info);
    }

  private:
    void Count() {
        if (left_-- == 0) ::raise(SIGKILL);
    }
    SongInfoReader& inner_;
    std::atomic<long> left_;
};

}  // namespace

int main(int argc, char** argv) {
    DeviceLayoutOptions options;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &options, &error)) return UsageError(error);
    DeviceFileSystem fs;
    LibraryConfig config;
    config.scanRoot = fs.PersonalFolder();
    bool query = false;
    RescanReads reads = RescanReads::ChangedFiles;
    tools::LibraryQuery request;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size();) {
        const std::string& arg = args[i++];
        if (arg == "--help" || arg == "-h") return Usage(stdout);
        if (arg == "--scan-root") {
            if (i == args.size()) return UsageError("--scan-root needs a PATH");
            config.scanRoot = text::FromUtf8(args[i++]);
        } else if (arg == "--full") {
            reads = RescanReads::EveryFile;
        } else if (arg == "--query") {
            query = true;
            if (!tools::ParseQuery(args, &i, &request, &error)) return UsageError(error);
        } else {
            return UsageError("unknown argument " + arg);
        }
    }
    config.rule = {config.scanRoot, WALK_FILES_AND_DESCEND};
    const bool configured = fs.Configure(options, &error);
    const std::u16string dataFolder = config.dataFolder.substr(0, config.dataFolder.size() - 1);
    CreateWithParents(fs, dataFolder);
    std::string volume;
    fs.ToHostPath(config.VolumeFile(), &volume);
    if (!fs.IsFolder(dataFolder)) {
        // Nowhere to keep the volume (a device root that cannot be made, say).
        std::fprintf(stderr, "melodeck-scan: %s: its folder cannot be created%s%s\n",
                     volume.c_str(), error.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    if (!configured && !error.empty())
        std::fprintf(stderr, "melodeck-scan: note: %s\n", error.c_str());

    SystemClock clock;
    DeviceSongInfoReader deviceReader(fs);
    std::unique_ptr<KillingReader> killing;
    if (const char* after = std::getenv("MELODECK_SCAN_KILL_AFTER")) {
        killing = std::make_unique<KillingReader>(deviceReader, std::atol(after));
    }
    SongInfoReader* reader = killing ? static_cast<SongInfoReader*>(killing.get()) : &deviceReader;
    config.collationLocale = text::CollationLocaleFromEnvironment();  // as the program lists
    LibraryDatabase db(fs, clock, config, reader);
    if (!db.Open(nullptr, nullptr)) {
        std::fprintf(stderr, "melodeck-scan: %s: the library could not start\n", volume.c_str());
        return 1;
    }
    db.MediaChanged();  // the cards present now join the queries and get scanned
    if (query) {
        KeyedList items;
        db.Query(request.sortOrder, request.column, request.filters, &items);
        KeyedEntry e;
        for (std::size_t i = 0; items.GetEntry(i, &e); ++i) {
            if (e.value) {
                std::printf("%s\t%s\n", Shown(e.key).c_str(), Shown(*e.value).c_str());
            } else {
                std::printf("%s\n", Shown(e.key).c_str());
            }
        }
        return 0;
    }
    if (db.IsReadOnly()) {
        std::fprintf(stderr, "melodeck-scan: %s cannot be written; nothing was scanned\n",
                     volume.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    db.RequestDeviceScan(reads);
    db.WaitUntilIdle();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The caches are what the player reads at its next start: a scan that could not
    // keep them failed.
    const bool cachesSaved = db.SaveCaches();
    tools::PrintScanReport(db, stdout);
    std::printf("time %.3f s\npeak memory %ld KB\n", seconds, PeakMemoryKb());
    db.Stop();
    if (!cachesSaved) {
        std::fprintf(stderr, "melodeck-scan: the library's caches could not be written\n");
        return 1;
    }
    return 0;
}
