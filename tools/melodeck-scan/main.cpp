// melodeck-scan: runs the library's device scan and card scans with the real worker
// into the real volume and prints songs per storage, values per list and the time
// taken; or, with --query, runs the library query and prints its items.
//
//   melodeck-scan [--device-root DIR] [--cards-dir DIR] [--mount DEV=HOST]
//                 [--scan-root PATH] [--query SORT COLUMN [COLUMN=VALUE...]]
//
// Exit codes: 0 done, 1 bad arguments, 2 the library could not start.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ScanReport.h"
#include "library/DeviceSongInfoReader.h"
#include "library/LibraryDatabase.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

using namespace melodeck;

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: melodeck-scan [--device-root DIR] [--cards-dir DIR] [--mount DEV=HOST]\n"
        "                     [--scan-root PATH] [--query SORT COLUMN [COLUMN=VALUE...]]\n");
    return 1;
}

// The data folder with its parents, as the settings create it at start.
void CreateWithParents(const DeviceFileSystem& fs, std::u16string_view folder) {
    for (std::size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] == u'\\') fs.CreateFolder(folder.substr(0, i));
    }
    fs.CreateFolder(folder);
}

bool ParseInt(const char* s, int* out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (!end || *end || end == s) return false;
    *out = static_cast<int>(v);
    return true;
}

void WaitIdle(LibraryDatabase& db) {
    while (!(db.IsIdle() && db.PendingWork() == 0 && db.QueuedChanges() == 0)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int main(int argc, char** argv) {
    DeviceLayoutOptions options;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "melodeck-scan: %s\n", error.c_str());
        return Usage();
    }
    DeviceFileSystem files;
    LibraryConfig config;
    config.scanRoot = files.PersonalFolder();
    bool query = false;
    int sortOrder = 0, column = 0;
    ColumnFilters filters;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--scan-root" && i + 1 < argc) {
            config.scanRoot = text::FromUtf8(argv[++i]);
        } else if (arg == "--query" && i + 2 < argc) {
            query = true;
            if (!ParseInt(argv[++i], &sortOrder) || !ParseInt(argv[++i], &column)) return Usage();
            for (; i + 1 < argc && std::strchr(argv[i + 1], '='); ++i) {
                const char* eq = std::strchr(argv[i + 1], '=');
                int filterColumn = 0;
                const std::string name(argv[i + 1], static_cast<std::size_t>(eq - argv[i + 1]));
                if (!ParseInt(name.c_str(), &filterColumn)) return Usage();
                filters.emplace_back(filterColumn, text::FromUtf8(eq + 1));
            }
        } else {
            return Usage();
        }
    }
    config.rule = {config.scanRoot, WALK_FILES_AND_DESCEND};
    if (!files.Configure(options, &error)) {
        std::fprintf(stderr, "melodeck-scan: %s\n", error.c_str());
    }
    CreateWithParents(files, config.dataFolder.substr(0, config.dataFolder.size() - 1));

    SystemClock clock;
    DeviceSongInfoReader reader(files);
    LibraryDatabase db(files, clock, config, &reader);
    if (!db.Open(nullptr, nullptr)) {
        std::fprintf(stderr, "melodeck-scan: the library could not start\n");
        return 2;
    }
    db.MediaChanged();  // the cards present now join the queries and get scanned
    if (query) {
        KeyedList items;
        db.Query(sortOrder, column, filters, &items);
        KeyedEntry e;
        for (std::size_t i = 0; items.GetEntry(i, &e); ++i) {
            if (e.value) {
                std::printf("%s\t%s\n", text::ToUtf8(e.key).c_str(),
                            text::ToUtf8(*e.value).c_str());
            } else {
                std::printf("%s\n", text::ToUtf8(e.key).c_str());
            }
        }
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    db.RequestDeviceScan();
    WaitIdle(db);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tools::PrintScanReport(db, stdout);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("time %.3f s\npeak memory %ld KB\n", seconds, usage.ru_maxrss);
    db.Stop();
    return 0;
}
