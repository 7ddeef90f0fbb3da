// Editing an own playlist of 10,000 songs in the real playlist editor: the main window
// on a headless window system over a real temporary library, the editor entered from
// the playlists level, its commands sent as the menu sends them, and the screen painted
// after each as the user would see it. Marking one row (the Enter key), marking all,
// cutting the 5,000 marked rows, pasting them back and undoing a cut. Goal: each under
// 10 ms (printed beside the figure as goal_ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "NoMixer.h"
#include "TempDir.h"
#include "library/LibraryDatabase.h"
#include "library/SongInfoReader.h"
#include "librarymanager/LibraryManager.h"
#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/process/ProcessStarter.h"
#include "platform/registry/Registry.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"
#include "screens/BrowserPanel.h"
#include "shell/MainWindow.h"
#include "shell/PlaylistEditorView.h"

namespace melodeck {
namespace {

// Times five edits of one long playlist through a complete main window. The first benchmark to ask
// for the editor builds it, with its temporary folders, services and window, and later ones reuse
// the same object, so rows and marks carry over between them. Each benchmark therefore has to
// leave 10,000 rows behind, which Finish checks. An edit enters as a WM_COMMAND or an injected
// key, and the messages are pumped before the helper returns, so the painting counts in the time.
constexpr int kSongs = 10000;
// Only reported as a counter: a slower run does not fail.
constexpr double kGoalMs = 10;

// These go out as the wParam of WM_COMMAND, so they must equal the ids the main window handles.
constexpr uint32_t kCmdMarkAll = 2000;
constexpr uint32_t kCmdUnmarkAll = 2001;
constexpr uint32_t kCmdCut = 2004;
constexpr uint32_t kCmdPaste = 2006;
constexpr uint32_t kCmdUndo = 2007;

// The songs are not on the device: the editor shows their file names.
class NoTags : public SongInfoReader {
  public:
    int Read(std::u16string_view, SongInfo*) override { return 0; }
};

// The services take plain pointers to these members, so the object must stay at one address.
// Members are destroyed in reverse order: the window system goes before the clocks and files, and
// the temporary folder goes last.
struct Editor {
    test::TempDir dir;
    Registry registry;
    DeviceFileSystem files;
    // Nothing here advances this clock after the window system gets it; the library has its own,
    // separate clock.
    ManualClock clock;
    SystemClock libraryClock;
    HostProcessStarter starter;
    NoTags reader;
    std::unique_ptr<WindowSystem> system;
    std::unique_ptr<MainWindow> window;

    // The order matters: the playlist is on disk before the window exists, the window system runs
    // before the window is created, and the editor opens only after Settle has waited for the
    // library.
    Editor() {
        std::string error;
        registry.Configure(dir.str() + "/registry", &error);
        DeviceLayoutOptions layout;
        layout.deviceRoot = dir.str() + "/root";
        layout.cardsDirs = {dir.str() + "/cards"};
        layout.configFile = dir.Write("none.conf", "").string();
        std::filesystem::create_directories(dir.path() / "cards");
        std::filesystem::create_directories(dir.path() / "root/My Documents");
        std::filesystem::create_directories(dir.path() / "run");
        // Replaces the mode the umask left, so that only the owner can enter the runtime folder.
        std::filesystem::permissions(dir.path() / "run", std::filesystem::perms::owner_all);
        files.Configure(layout, &error);
        WritePlaylist();
        WindowSystemOptions options;
        options.display = DisplayKind::Headless;
        options.clock = &clock;
        options.crossProcess = false;
        options.runtimeDir = dir.str() + "/run";
        system = std::make_unique<WindowSystem>(options);
        system->Start(&error);

        ShellServices services;
        services.windows = system.get();
        services.files = &files;
        services.registry = &registry;
        services.starter = &starter;
        services.clock = &libraryClock;
        services.reader = &reader;
        services.mixer = [] { return std::make_unique<test::NoMixer>(); };
        services.media = [] { return std::make_unique<FakeMediaPlayerControl>(); };
        // Does nothing and returns at once, so a message box cannot hold up an unattended run.
        services.messageBox = [](WindowHandle, const std::u16string&, const std::u16string&,
                                 uint32_t) {};
        services.watchFiles = false;
        // The process id keeps the queue names of two simultaneous runs apart.
        services.avrcpQueue = "/melodeck-edit-bench-" + std::to_string(getpid());
        WindowInitBlock init;
        init.className = kMainWindowClass;
        init.title = u"Melodeck";
        window = std::make_unique<MainWindow>(init, services);
        window->Create(SW_SHOW);
        Settle();
        OpenEditor();
    }
    // The window is closed and destroyed while the window system still runs, because the closing
    // messages pass through it.
    ~Editor() {
        system->SendMessage(window->Window(), WM_CLOSE, 0, 0);
        system->PumpMessages();
        window.reset();
    }

    // "big": 10,000 paths in the own format (UTF-16LE with a byte-order mark).
    void WritePlaylist() {
        std::u16string text = u"\xFEFF";
        for (int i = 0; i < kSongs; ++i) {
            // Adding 100000 and dropping the first digit pads to five places: 42 gives "100042",
            // then "00042".
            const std::string n = std::to_string(100000 + i).substr(1);
            text +=
                u"\\My Documents\\lib\\Song " + std::u16string(n.begin(), n.end()) + u".mp3\r\n";
        }
        std::string bytes;
        // Low byte first, whatever the host's byte order: the mark U+FEFF becomes FF FE.
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        dir.Write("root/Application Data/Velmor/Melodeck/playlists/big", bytes);
    }

    // Returns after the first round that finds no message waiting and no library work. The 2,000
    // rounds with 2 ms sleeps bound the wait, at a little over 4 seconds of sleep, so work that
    // never ends cannot hang the run.
    void Settle() {
        for (int round = 0; round < 2000; ++round) {
            Message m;
            // Peeked before pumping, since the pump would empty the queue. A WM_QUIT does not
            // count as work.
            bool busy = system->PeekMessage(&m, false) && m.message != WM_QUIT;
            system->PumpMessages();
            LibraryDatabase* db = window->Library()->Database();
            if (db && (!db->IsIdle() || db->PendingWork() != 0)) busy = true;
            if (!busy) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The playlists level with "big" chosen, then the editor on it.
    void OpenEditor() {
        LibraryManager* library = window->Library();
        library->GoToRoot(0, 0);
        KeyedEntry e;
        // The root entry is found by the kind of level it opens, not by its position or label. A
        // wrong guess goes back to the root, so that index i counts root entries again.
        for (std::size_t i = 0; library->CurrentItems()->GetEntry(i, &e); ++i) {
            if (library->Select(static_cast<int32_t>(i), 0) &&
                library->CurrentKind() == VIEW_PLAYLISTS) {
                library->ItemCount(true);
                library->SetPosition(0, 0);
                break;
            }
            library->GoToRoot(0, 0);
        }
        window->SwitchToView(WORK_VIEW_PLAYLIST_EDITOR, true, 0, 0);
        Settle();
    }

    // The cast holds only because the id asked for is the playlist editor's own.
    PlaylistEditList& Edits() {
        return static_cast<PlaylistEditorView*>(window->View(WORK_VIEW_PLAYLIST_EDITOR))->Edits();
    }
    std::size_t Rows() { return Edits().Rows().Count(); }

    // As the menu sends it, then the screen painted.
    void Command(uint32_t id) {
        // The pump after the send handles what the command left in the queue, including the
        // repaint.
        system->SendMessage(window->Window(), WM_COMMAND, id, 0);
        system->PumpMessages();
    }
    // One call is a press and a release, each pumped, so a figure per key covers both.
    void Key(uint32_t key) {
        system->InjectKey(key, true);
        system->PumpMessages();
        system->InjectKey(key, false);
        system->PumpMessages();
    }
    // Old marks go first, or odd rows marked earlier would be cut too. Then rows 0, 2, up to 9,998
    // are flagged straight in the list, which makes 5,000 without sending 5,000 keys.
    void MarkEveryOther() {
        Command(kCmdUnmarkAll);
        KeyedList& rows = Edits().Rows();
        for (std::size_t i = 0; i < rows.Count(); i += 2)
            rows.SetFlags(i, std::nullopt, kRowMarked);
    }
};

// Kept apart from TheEditor so that main can destroy the editor without building one first.
std::unique_ptr<Editor>& EditorHolder() {
    static std::unique_ptr<Editor> editor;
    return editor;
}

Editor& TheEditor() {
    if (!EditorHolder()) EditorHolder() = std::make_unique<Editor>();
    return *EditorHolder();
}

void Finish(benchmark::State& state, Editor& editor) {
    state.counters["goal_ms"] = kGoalMs;
    // A lost or doubled row would also change the workload of the benchmarks that follow.
    if (editor.Rows() != kSongs) state.SkipWithError("the playlist did not come back whole");
}

// Enter on the selected row: its mark flips and the menu follows.
void BM_MarkRow(benchmark::State& state) {
    Editor& editor = TheEditor();
    if (editor.Rows() != kSongs) state.SkipWithError("the editor does not show the playlist");
    // Row 5,000, the middle of the list.
    editor.window->Browser()->Select(kSongs / 2);
    editor.Command(kCmdUnmarkAll);
    editor.Key(VK_RETURN);
    if (!editor.Edits().AnyMarked()) state.SkipWithError("Enter did not mark the row");
    // The row is marked on entry, so the rounds alternate between unmarking and marking.
    for (auto _ : state) editor.Key(VK_RETURN);
    Finish(state, editor);
}
BENCHMARK(BM_MarkRow)->Unit(benchmark::kMillisecond);

void BM_MarkAll(benchmark::State& state) {
    Editor& editor = TheEditor();
    for (auto _ : state) {
        // Marks are cleared off the clock, so that each round marks the whole list afresh.
        state.PauseTiming();
        editor.Command(kCmdUnmarkAll);
        state.ResumeTiming();
        editor.Command(kCmdMarkAll);
    }
    Finish(state, editor);
}
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond);

// Every other row marked: 5,000 rows into the clipboard, 5,000 stay.
void BM_CutMarked(benchmark::State& state) {
    Editor& editor = TheEditor();
    for (auto _ : state) {
        state.PauseTiming();
        editor.MarkEveryOther();
        state.ResumeTiming();
        editor.Command(kCmdCut);
        state.PauseTiming();
        if (editor.Rows() != kSongs / 2) state.SkipWithError("the cut took the wrong rows");
        // Puts the 5,000 rows back for the next round, off the clock. Timing resumes before the
        // loop ends, so each pause stays paired with a resume.
        editor.Command(kCmdUndo);
        state.ResumeTiming();
    }
    Finish(state, editor);
}
BENCHMARK(BM_CutMarked)->Unit(benchmark::kMillisecond);

// The 5,000 cut rows pasted after the middle row of the 5,000 left (the next round
// starts from the 10,000 rows in their new order).
void BM_Paste(benchmark::State& state) {
    Editor& editor = TheEditor();
    for (auto _ : state) {
        state.PauseTiming();
        editor.MarkEveryOther();
        editor.Command(kCmdCut);
        // Row 2,500 of the 5,000 left. The selection has to be set after the cut, which changes
        // the row numbers.
        editor.window->Browser()->Select(kSongs / 4);
        state.ResumeTiming();
        editor.Command(kCmdPaste);
        state.PauseTiming();
        if (editor.Rows() != kSongs) state.SkipWithError("the paste lost rows");
        state.ResumeTiming();
    }
    Finish(state, editor);
}
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond);

void BM_UndoCut(benchmark::State& state) {
    Editor& editor = TheEditor();
    for (auto _ : state) {
        // The cut is only preparation here; the clock runs for the undo and its repaint alone.
        state.PauseTiming();
        editor.MarkEveryOther();
        editor.Command(kCmdCut);
        state.ResumeTiming();
        editor.Command(kCmdUndo);
    }
    Finish(state, editor);
}
BENCHMARK(BM_UndoCut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace melodeck

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Closes the window and removes its folders here rather than during static destruction, after
    // main has returned. With no editor built, this does nothing.
    melodeck::EditorHolder().reset();
    benchmark::Shutdown();
    return 0;
}
