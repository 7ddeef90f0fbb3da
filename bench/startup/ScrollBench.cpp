// Scrolling the all-songs list of 50,000 songs by one page: the browser panel (the
// real one, drawn from the shipped portrait skin) on a headless window system, the
// selection moved down by a page of rows and the panel painted. Goal: under 16 ms per
// page (one frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "NoMixer.h"
#include "TempDir.h"
#include "containers/KeyedList.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageChoice.h"
#include "platform/resources/LanguageModule.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/WindowSystem.h"
#include "screens/BrowserPanel.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"

namespace melodeck {
namespace {

constexpr int kSongs = 50000;

struct Screen {
    test::TempDir dir;
    Registry registry;
    DeviceFileSystem files;
    std::unique_ptr<LanguageModule> module;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<WindowSystem> system;
    KeyedList songs{TextStorage::Pooled};
    BrowserPanel panel;
    // The panel's parent: nothing of its own to do.
    struct Owner : WindowProcedure {
        WindowSystem* system = nullptr;
        intptr_t WindowProc(WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) override {
            return system->DefWindowProc(w, m, wp, lp);
        }
    } owner;

    Screen() {
        std::string error;
        registry.Configure(dir.str() + "/registry", &error);
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir.str() + "/device";
        layout.cardsDirs = {dir.str() + "/cards"};
        layout.configFile = dir.Write("none.conf", "").string();
        files.Configure(layout, &error);
        WindowSystemOptions options;
        options.display = DisplayKind::Headless;
        options.crossProcess = false;
        system = std::make_unique<WindowSystem>(options);
        system->Start(&error);
        module = LoadLanguageModule(files, files.ProgramFolder(), &error);
        settings =
            std::make_unique<Settings>(registry, files, std::make_unique<ScreenSkinHolder>(files),
                                       std::make_unique<test::NoMixer>());
        settings->LoadSettings(module.get());
        for (int i = 0; i < kSongs; ++i) {
            const std::string n = std::to_string(100000 + i).substr(1);
            songs.Add(text::U("Song " + n + " of a generated library"),
                      text::U("\\Music\\" + n + ".mp3"), 0);
        }
        owner.system = system.get();
        WindowCreateInfo info;
        info.className = u"Bench";
        info.style = WS_VISIBLE;
        info.procedure = &owner;
        const WindowHandle parent = system->CreateWindow(info);
        panel.Create(*system, parent, settings.get(), nullptr);
        system->MoveWindow(panel.Window(), Rect::FromSize(0, 46, kScreenShort, 542));
        panel.SetItems(&songs, BROWSER_MODE_BROWSE);
        system->UpdateAll();
    }
    ~Screen() { panel.Destroy(); }
};

void BM_ScrollAllSongsOnePage(benchmark::State& state) {
    static Screen screen;
    BrowserPanel& panel = screen.panel;
    for (auto _ : state) {
        int next = panel.GetSelection() + panel.RowsPerPage();
        if (next >= kSongs) next = 0;
        panel.SetFirstVisible(next);
        panel.Select(next);
        panel.Invalidate();
        screen.system->UpdateAll();
    }
    state.counters["rows_per_page"] = panel.RowsPerPage();
}
BENCHMARK(BM_ScrollAllSongsOnePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace melodeck

BENCHMARK_MAIN();
