#pragma once
// The main window on a headless window system and a manual clock, over a real temporary
// library (songs as files whose text holds their tags, read by the fake tag reader), the
// shipped skins and texts, and the scripted fake media control. Message boxes are caught
// instead of shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LibraryFixture.h"
#include "ModalWatchdog.h"
#include "NoMixer.h"
#include "TempDir.h"
#include "library/LibraryDatabase.h"
#include "librarymanager/LibraryManager.h"
#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/process/ProcessStarter.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageChoice.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/window/WindowSystem.h"
#include "playback/PlaybackController.h"
#include "settings/RegistryKey.h"
#include "settings/Settings.h"
#include "shell/MainWindow.h"

namespace melodeck::test {

struct CaughtBox {
    std::u16string text;
    std::u16string caption;
    uint32_t style;
};

// Public, so that the table cases of a test can drive it.
class ShellFixture : public ::testing::Test {
  public:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registry_.Configure(dir_.str() + "/registry", &error)) << error;
        DeviceLayoutOptions options;
        options.deviceRoot = dir_.str() + "/root";
        options.cardsDirs = {dir_.str() + "/cards"};
        options.mounts = {{u"\\Music", dir_.str() + "/music"}};
        options.configFile = dir_.Write("none.conf", "").string();
        std::filesystem::create_directories(dir_.path() / "cards");
        std::filesystem::create_directories(dir_.path() / "music");
        std::filesystem::create_directories(dir_.path() / "root/My Documents");
        std::filesystem::create_directories(dir_.path() / "run");
        std::filesystem::permissions(dir_.path() / "run", std::filesystem::perms::owner_all);
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        WindowSystemOptions windows;
        windows.display = DisplayKind::Headless;
        windows.clock = &clock_;
        windows.crossProcess = false;
        windows.runtimeDir = dir_.str() + "/run";
        system_ = std::make_unique<WindowSystem>(windows);
        ASSERT_TRUE(system_->Start(&error)) << error;
        // The dialogs and menus the tests open end within it, or the test fails fast.
        watchdog_ = std::make_unique<ModalWatchdog>(*system_, std::chrono::seconds(30));
    }
    void TearDown() override {
        if (window_ && system_->IsWindow(window_->Window())) Close();
        window_.reset();
        watchdog_.reset();
        system_.reset();
    }

    void Song(const std::string& name, const std::string& tags) {
        dir_.Write("root/My Documents/" + name, tags);
    }
    void ThreeSongs() {
        Song("a.mp3", "Alpha|First|Ann|Rock|Cy");
        Song("b.mp3", "Beta|First|Ann|Rock|Cy");
        Song("c.mp3", "Gamma|Second|Bob|Jazz|Di");
    }

    ShellServices Services() {
        ShellServices services;
        services.windows = system_.get();
        services.files = &files_;
        services.registry = &registry_;
        services.starter = &starter_;
        services.clock = &libraryClock_;
        services.reader = &reader_;
        services.mixer = [] { return std::make_unique<NoMixer>(); };
        services.media = [this] {
            auto control = std::make_unique<FakeMediaPlayerControl>();
            fake_ = control.get();
            return control;
        };
        services.messageBox = [this](WindowHandle, const std::u16string& text,
                                     const std::u16string& caption, uint32_t style) {
            boxes_.push_back({text, caption, style});
        };
        services.watchFiles = false;
        // The module of `language_`, whatever the locale the tests run in.
        services.language = [this] {
            std::string error;
            return LanguageModule::FromFile(
                files_, LanguageModulePath(files_.ProgramFolder(), language_), &error);
        };
        // A queue of this test's own, so that parallel tests do not share the buttons.
        services.avrcpQueue = "/melodeck-shell-test-" + std::to_string(getpid());
        return services;
    }

    // Builds and shows the main window (the first activation runs), then lets the first
    // scan finish. `adjust` changes the services first.
    void Start(const std::function<void(ShellServices&)>& adjust = {}) {
        WindowInitBlock init;
        init.className = kMainWindowClass;
        init.title = u"Melodeck";
        ShellServices services = Services();
        if (adjust) adjust(services);
        window_ = std::make_unique<MainWindow>(init, std::move(services));
        ASSERT_TRUE(window_->Create(SW_SHOW));
        Settle();
    }
    // Runs messages, the fake control's events and the library worker until all rest.
    void Settle() {
        for (int round = 0; round < 400; ++round) {
            bool busy = false;
            if (fake_ && fake_->Pump()) busy = true;
            if (!system_->IsWindow(window_->Window())) return;  // closed: nothing runs
            Message m;
            if (system_->PeekMessage(&m, false) && m.message != WM_QUIT) busy = true;
            system_->PumpMessages();
            LibraryDatabase* db = Library() ? Library()->Database() : nullptr;
            if (db && (!db->IsIdle() || db->PendingWork() != 0)) busy = true;
            if (!busy) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ADD_FAILURE() << "the shell did not settle";
    }
    // Moves the manual clock in steps so that every due timer fires in order.
    void Advance(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 50) {
            clock_.Advance(std::min<uint32_t>(50, ms - done));
            Settle();
        }
    }
    void Key(uint32_t key) {
        system_->InjectKey(key, true);
        Settle();
        system_->InjectKey(key, false);
        Settle();
    }
    void Post(uint32_t action, intptr_t argument = 0) {
        window_->PostAction(action, argument);
        Settle();
    }
    // Closes the window and takes the quit message that its end leaves queued, so that
    // a next window can run on the same window system.
    void Close() {
        system_->SendMessage(window_->Window(), WM_CLOSE, 0, 0);
        Settle();
        Message m;
        while (system_->PeekMessage(&m, true)) {
        }
    }

    LibraryManager* Library() const { return window_ ? window_->Library() : nullptr; }
    PlaybackController* Controller() const { return window_->Controller(); }
    uint32_t Published(const char16_t* name) {
        RegistryKey key(registry_, RegRoot::LocalMachine, kInformationKey);
        return key.ReadDword(name, 0xDEAD);
    }
    std::u16string PublishedText(const char16_t* name) {
        RegistryKey key(registry_, RegRoot::LocalMachine, kInformationKey);
        return key.ReadString(name, u"<none>");
    }
    void WriteDword(RegRoot root, const char16_t* path, const char16_t* name, uint32_t value) {
        RegistryKey key(registry_, root, path);
        key.Create();
        key.WriteDword(name, value);
    }
    uint32_t Config(const char16_t* name) {
        RegistryKey key(registry_, RegRoot::LocalMachine, kConfigKey);
        return key.ReadDword(name, 0xDEAD);
    }
    bool NowPlayingFileExists() {
        return std::filesystem::exists(dir_.path() /
                                       "root/Application Data/Velmor/Melodeck/currentplaylist");
    }

    TempDir dir_;
    Registry registry_;
    DeviceFileSystem files_;
    ManualClock clock_;         // the window system's timers
    SystemClock libraryClock_;  // the library's worker and the controller run on real time
    HostProcessStarter starter_;
    std::unique_ptr<WindowSystem> system_;
    std::unique_ptr<ModalWatchdog> watchdog_;
    FakeTagReader reader_{files_};
    std::unique_ptr<MainWindow> window_;
    FakeMediaPlayerControl* fake_ = nullptr;
    std::vector<CaughtBox> boxes_;
    uint16_t language_ = 0x0409;  // the language module Start loads
};

// Opens "All songs" and plays its row `row` (by title: Alpha, Beta, Gamma of ThreeSongs).
inline void PlayRow(ShellFixture& f, int row) {
    f.Key(VK_RETURN);
    for (int i = 0; i < row; ++i) f.Key(VK_DOWN);
    f.Key(VK_RETURN);
}

}  // namespace melodeck::test
