// Scrolling the all-songs list of 50,000 songs by one page: the browser panel (the
// real one, drawn from the shipped portrait skin) on a headless window system, the
// selection moved down by a page of rows and the panel painted. Goal: under 16 ms per
// page (one frame). The second list's titles are in many scripts, most of them drawn
// with fallback faces: what finding and keeping those faces costs once warmed up.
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
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck {
namespace {

// Song numbers are padded to five digits further down, which gives distinct names for up to
// 100,000 songs.
constexpr int kSongs = 50000;

// Titles in the scripts the skin's face lacks (and two it has, Latin and Arabic); the
// number keeps each title's characters apart from the others'.
const char* const kMixedTitles[] = {
    "夜曲 %s 周杰伦",
    "さくらの歌 %s",
    "봄날 %s 방탄소년단",
    "เพลงที่ %s ดีที่สุด",
    "سلام %s عليكم",
    "שיר %s השירים",
    "Song %s of a generated library",
    "千本桜 %s ボカロ",
};

struct Screen {
    test::TempDir dir;
    Registry registry;
    DeviceFileSystem files;
    std::unique_ptr<LanguageModule> module;
    StringTable strings;
    SoundEffects sound{std::make_unique<test::NoMixer>()};
    std::unique_ptr<SkinChoice> skins;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<WindowSystem> system;
    KeyedList songs{TextStorage::Pooled};
    KeyedList mixed{TextStorage::Pooled};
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
        skins = std::make_unique<SkinChoice>(files, std::make_unique<ScreenSkinHolder>(files));
        settings = std::make_unique<Settings>(registry, files, strings, *skins, sound);
        (void)settings->LoadSettings(module.get());  // the values are what the bench needs
        for (int i = 0; i < kSongs; ++i) {
            const std::string n = std::to_string(100000 + i).substr(1);
            songs.Add(text::U("Song " + n + " of a generated library"),
                      text::U("\\Music\\" + n + ".mp3"), 0);
            std::string title = kMixedTitles[i % std::size(kMixedTitles)];
            title.replace(title.find("%s"), 2, n);
            mixed.Add(text::U(title), text::U("\\Music\\" + n + ".mp3"), 0);
        }
        owner.system = system.get();
        WindowCreateInfo info;
        info.className = u"Bench";
        info.style = WS_VISIBLE;
        info.procedure = &owner;
        const WindowHandle parent = system->CreateWindow(info);
        panel.Create(*system, parent, dynamic_cast<ScreenSkinHolder*>(skins->Skin()), nullptr,
                     nullptr);
        system->MoveWindow(panel.Window(), Rect::FromSize(0, 46, kScreenShort, 542));
        panel.SetItems(&songs, BROWSER_MODE_BROWSE);
        system->UpdateAll();
    }
    ~Screen() { panel.Destroy(); }
};

void BM_ScrollAllSongsOnePage(benchmark::State& state, bool mixedScripts) {
    static Screen screen;
    BrowserPanel& panel = screen.panel;
    panel.SetItems(mixedScripts ? &screen.mixed : &screen.songs, BROWSER_MODE_BROWSE);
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
BENCHMARK_CAPTURE(BM_ScrollAllSongsOnePage, latin, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ScrollAllSongsOnePage, mixed_scripts, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
}  // namespace melodeck

BENCHMARK_MAIN();
