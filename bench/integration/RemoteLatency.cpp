// Latency of the remote control: from starting `melodeckctl next` to the new "title"
// being published, as another program sees it (a registry change notification), over
// COUNT commands against a running Melodeck (bench/integration/run starts one). The
// player is paused first, so that no song ends on its own between two commands, and the
// commands are kGap apart, so that each comes alone (after the coalescing window of song
// requests and the silent switch of the one before). "next" does nothing after the last
// song (repeat or not), so there the queue is walked back to its start with "previous",
// untimed.
//
// usage: remote_latency MELODECKCTL [COUNT]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/Registry.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGap = std::chrono::milliseconds(300);
constexpr char16_t kInformation[] = u"\\Software\\Velmor\\Melodeck\\information";

int Run(const std::string& ctl, std::vector<std::string> args) {
    args.insert(args.begin(), ctl);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, ctl.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace melodeck;
    if (argc < 2) {
        std::fprintf(stderr, "usage: remote_latency MELODECKCTL [COUNT]\n");
        return 2;
    }
    const std::string ctl = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 200;
    Registry registry;
    if (!registry.Configure("", nullptr)) return 1;
    if (Run(ctl, {"play"}) != 0 || Run(ctl, {"shuffle", "off"}) != 0 || Run(ctl, {"pause"}) != 0) {
        std::fprintf(stderr, "remote_latency: Melodeck is not running or not answering\n");
        return 1;
    }

    std::mutex mutex;
    std::condition_variable changed;
    uint64_t titles = 0;        // guarded by mutex
    Clock::time_point titleAt;  // guarded by mutex: when the first title after `before` came
    uint64_t before = 0;        // guarded by mutex
    const NotificationHandle watch = registry.NotifyCallback(
        RegRoot::LocalMachine, kInformation, u"title", [&](NotificationHandle, const RegValue*) {
            const Clock::time_point now = Clock::now();
            std::lock_guard lock(mutex);
            if (titles++ == before) titleAt = now;
            changed.notify_all();
        });
    // Runs one command; true when a new title was published within 2 s (at *published;
    // melodeckctl may still be waiting to see its command taken then).
    const auto step = [&](const char* command, Clock::time_point* taken,
                          Clock::time_point* published) {
        {
            std::lock_guard lock(mutex);
            before = titles;
        }
        if (Run(ctl, {command}) != 0) return false;
        if (taken) *taken = Clock::now();
        bool seen = false;
        {
            std::unique_lock lock(mutex);
            seen = changed.wait_for(lock, std::chrono::seconds(2), [&] { return titles > before; });
            if (published) *published = titleAt;
        }
        std::this_thread::sleep_for(kGap);
        return seen;
    };
    const auto available = [&] {
        uint32_t bits = 0;
        registry.QueryDword(RegRoot::LocalMachine, kInformation, u"available", &bits);
        return bits;
    };
    std::vector<double> ms, taken;
    int missed = 0;
    double loadBefore = 0;
    getloadavg(&loadBefore, 1);
    for (int i = 0; i < count; ++i) {
        if (!(available() & 1)) {
            for (int back = 0; back < 1000 && (available() & 2); ++back) {
                step("previous", nullptr, nullptr);
            }
        }
        const auto start = Clock::now();
        Clock::time_point took;
        Clock::time_point published;
        if (!step("next", &took, &published)) {
            ++missed;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(published - start).count());
        taken.push_back(std::chrono::duration<double, std::milli>(took - start).count());
    }
    registry.CloseNotification(watch);
    if (ms.empty()) {
        std::fprintf(stderr, "remote_latency: no title was published\n");
        return 1;
    }
    double loadAfter = 0;
    getloadavg(&loadAfter, 1);
    std::printf(
        "melodeckctl next -> new title published, %zu commands %lld ms apart (%d without a\n"
        "  new title: the last song, where next does nothing, is reached before \"available\"\n"
        "  says so); load %.1f -> %.1f on %u cores:\n"
        "  median %.1f ms, p99 %.1f ms, min %.1f ms, max %.1f ms (goal: median < 15)\n"
        "melodeckctl next -> command taken (melodeckctl returns): median %.1f ms, p99 %.1f ms\n",
        ms.size(), static_cast<long long>(kGap.count()), missed, loadBefore, loadAfter,
        std::thread::hardware_concurrency(), Percentile(ms, 0.5), Percentile(ms, 0.99),
        Percentile(ms, 0.0), Percentile(ms, 1.0), Percentile(taken, 0.5), Percentile(taken, 0.99));
    return 0;
}
