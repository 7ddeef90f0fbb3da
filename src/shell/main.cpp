// Melodeck's entry point: the device layout, the one-instance check, the main window and
// its message loop. SIGTERM, SIGINT and SIGHUP close the window the way its close button
// does, so a logout or Ctrl+C saves everything.
#include <pthread.h>
#include <signal.h>

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "containers/KeyedList.h"
#include "platform/clock/Clock.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/media/MediaPlayerFactory.h"
#include "platform/mpris/MprisService.h"
#include "platform/notification/DesktopNotifier.h"
#include "platform/posix/CoverArtFiles.h"
#include "platform/process/ProcessStarter.h"
#include "platform/process/ProcessTable.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Dialogs.h"
#include "platform/window/WindowSystem.h"
#include "screens/BrowserPanel.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"
#include "shell/StartFiles.h"

namespace melodeck {
namespace {

void PrintUsage() {
    std::printf(
        "usage: melodeck [minimize] [--device-root DIR] [--mount DEVICE=HOST]... "
        "[--cards-dir DIR]... [--config FILE] [--landscape] [--scale N]\n"
        "       melodeck --help | --version\n");
}

// Waits for the closing signals on a thread of its own (they are blocked everywhere
// else) and asks the main window to close (without one, the loop to quit); SIGUSR2
// ends the wait.
class SignalCloser {
  public:
    SignalCloser() {
        sigemptyset(&set_);
        for (int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR2}) sigaddset(&set_, s);
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    }
    ~SignalCloser() { Stop(); }

    void Start(WindowSystem* system, WindowHandle window) {
        thread_ = std::thread([this, system, window] {
            for (;;) {
                int signal = 0;
                if (sigwait(&set_, &signal) != 0) continue;
                if (signal == SIGUSR2 || stop_) return;
                if (window) {
                    system->PostMessage(window, WM_CLOSE, 0, 0);
                } else {
                    system->PostQuitMessage(1);
                }
            }
        });
    }
    void Stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        pthread_kill(thread_.native_handle(), SIGUSR2);
        thread_.join();
    }

  private:
    sigset_t set_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Another instance runs: its main window answers, or (still starting, no main window
// yet) a process of the same executable has windows of its own.
bool AnotherInstance(WindowSystem& system, bool minimize) {
    if (WindowHandle other = system.FindWindow(kMainWindowClass)) {
        if (!minimize) {
            system.ShowWindow(other, SW_SHOWNORMAL);
            system.SetForegroundWindow(other);
        }
        return true;
    }
    const std::u16string self = text::U(OwnExecutablePath());
    for (int pid : system.RemoteWindowProcesses()) {
        if (!self.empty() && text::EqualsNoCase(text::U(ExecutablePath(pid)), self)) return true;
    }
    return false;
}

// With MELODECK_STARTUP_REPORT=FILE (the start-up benchmark), the monotonic time at
// which the first frame was presented and how many rows the browser shows.
void ReportStartup(MainWindow& window) {
    const char* path = std::getenv("MELODECK_STARTUP_REPORT");
    if (!path || !*path) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    KeyedList* rows = window.Browser() ? window.Browser()->Items() : nullptr;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "first_frame_monotonic_ns %lld\nbrowser_rows %zu\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                     rows ? rows->Count() : std::size_t{0});
        std::fclose(f);
    }
}

// A start that failed is told in a plain box of the toolkit's, which needs neither the
// skin nor the language module, so that a user who started Melodeck from the menu sees
// why nothing came up.
void ShowStartFailure(WindowSystem& system, std::u16string reason) {
    if (reason.empty()) reason = u"Melodeck cannot start.";
    MessageBox(system, 0, reason, u"Melodeck", MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

int Main(int argc, char** argv) {
    DeviceLayoutOptions layout;
    std::string error;
    if (!DeviceFileSystem::ParseOptions(argc, argv, &layout, &error)) {
        diag::Report("melodeck: %s", error.c_str());
        PrintUsage();
        return 2;
    }
    CommandLine command;
    if (!ParseCommandLine(argc, argv, &command, &error)) {
        diag::Report("melodeck: %s", error.c_str());
        PrintUsage();
        return 2;
    }
    if (command.help) {
        PrintUsage();
        return 0;
    }
    if (command.version) {
        std::printf("melodeck %s\n", MELODECK_VERSION);
        return 0;
    }
    // Blocked before any other thread starts, so that only the closer takes them.
    SignalCloser closer;

    // The platform services of the process: made here once and handed down to the
    // components that use them; nothing fetches them from a global.
    DeviceFileSystem files;
    if (!files.Configure(layout, &error)) {
        diag::Report("melodeck: %s", error.c_str());
    }
    Registry registry;
    if (!registry.Configure("", &error)) {
        diag::Report("melodeck: %s", error.c_str());
    }
    SystemClock clock;
    HostProcessStarter starter;

    WindowSystemOptions options;
    options.landscape = command.landscape;
    options.scale = command.scale;
    options.clock = &clock;
    WindowSystem system(options);
    system.Prepare();  // while this is the only thread
    // The texts, the menus and the skin are read beside the window system's start,
    // which waits on the desktop.
    StartFiles startFiles(files, command.landscape);
    if (!system.Start(&error)) {
        diag::Report(
            "melodeck: %s\n"
            "  Melodeck needs a display. Without one, run it headless:\n"
            "    SDL_VIDEODRIVER=offscreen ./run\n"
            "  or under a virtual X server (scripts/install-deps installs Xvfb):\n"
            "    xvfb-run -a ./run",
            error.c_str());
        return 1;
    }
    if (AnotherInstance(system, command.minimize)) return 0;

    // The title comes from the texts ("Load RC fail" without them).
    std::unique_ptr<LanguageModule> language = startFiles.TakeLanguage();
    WindowInitBlock init;
    init.className = kMainWindowClass;
    init.title = MainWindow::TitleFrom(language.get());
    init.iconId = 101;
    // The desktop's media-player service; the window starts and stops it.
    MprisService mpris;
    // The desktop's notifications, named as the desktop entry names the program.
    DesktopNotifier notifier("Melodeck", "melodeck");
    ShellServices services;
    services.windows = &system;
    services.files = &files;
    services.registry = &registry;
    services.starter = &starter;
    services.clock = &clock;
    services.media = GstMediaPlayerFactory(files);
    services.mpris = &mpris;
    services.notifications = &notifier;
    services.coverArtFolder = posix::CoverArtFiles::DefaultFolder();
    // Without it, the window loads the module itself and can say what is wrong with it.
    if (language) services.language = [&language] { return std::move(language); };
    services.skin = [&startFiles](const std::u16string& path, uint16_t languageId) {
        return startFiles.TakeSkin(path, languageId);
    };
    MainWindow window(init, std::move(services));
    const bool created = window.Create(command.minimize ? SW_MINIMIZE : SW_SHOW);
    const bool started = created && window.StartFailure().empty();
    if (started) {
        system.UpdateAll();  // the first frame, with the browser's list
        ReportStartup(window);
    }
    closer.Start(&system, started ? window.Window() : 0);
    // A window that failed its start closes itself through this loop first.
    int code = created ? system.RunMessageLoop() : 1;
    if (!started) {
        ShowStartFailure(system, window.StartFailure());
        code = 1;
    }
    closer.Stop();
    return code;
}

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) {
    return melodeck::Main(argc, argv);
}
