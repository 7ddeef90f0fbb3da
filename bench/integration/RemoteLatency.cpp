// Latency of the remote control: from starting `melodeckctl next` to the new "title"
// being published, as another program sees it (a registry change notification), over
// COUNT commands against a running Melodeck (bench/integration/run starts one). The
// player is paused first, so that no song ends on its own between two commands, and
// repeat is on, so that "next" always has somewhere to go.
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
#include <vector>

#include "platform/registry/Registry.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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
    if (Run(ctl, {"play"}) != 0 || Run(ctl, {"repeat", "on"}) != 0 ||
        Run(ctl, {"shuffle", "off"}) != 0 || Run(ctl, {"pause"}) != 0) {
        std::fprintf(stderr, "remote_latency: Melodeck is not running or not answering\n");
        return 1;
    }

    std::mutex mutex;
    std::condition_variable changed;
    uint64_t titles = 0;
    const NotificationHandle watch =
        registry.NotifyCallback(RegRoot::LocalMachine, u"\\Software\\Velmor\\Melodeck\\information",
                                u"title", [&](NotificationHandle, const RegValue*) {
                                    std::lock_guard lock(mutex);
                                    ++titles;
                                    changed.notify_all();
                                });
    std::vector<double> ms, taken;
    int missed = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t before = 0;
        {
            std::lock_guard lock(mutex);
            before = titles;
        }
        const auto start = Clock::now();
        if (Run(ctl, {"next"}) != 0) {
            ++missed;
            continue;
        }
        taken.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(2), [&] { return titles > before; })) {
            if (std::getenv("REMOTE_LATENCY_TRACE")) std::fprintf(stderr, "%d missed\n", i);
            ++missed;
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (std::getenv("REMOTE_LATENCY_TRACE")) std::fprintf(stderr, "%d %.1f\n", i, ms.back());
    }
    registry.CloseNotification(watch);
    if (ms.empty()) {
        std::fprintf(stderr, "remote_latency: no title was published\n");
        return 1;
    }
    std::printf(
        "melodeckctl next -> new title published, %zu commands (%d missed):\n"
        "  median %.1f ms, p99 %.1f ms, min %.1f ms, max %.1f ms (goal: median < 20, p99 < 100)\n"
        "melodeckctl next -> command taken (melodeckctl returns): median %.1f ms, p99 %.1f ms\n",
        ms.size(), missed, Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 0.0),
        Percentile(ms, 1.0), Percentile(taken, 0.5), Percentile(taken, 0.99));
    return 0;
}
