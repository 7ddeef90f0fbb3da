#pragma once
// The screens on a headless window system with the manual clock, over the browse
// fixture's real temporary library with the shipped skins and language module. A
// stand-in main window implements ScreenHost and answers the controller's notifications
// the way the main window does (Settle runs them with the control's events).
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BrowseFixture.h"
#include "NoMixer.h"
#include "TempDir.h"
#include "core/EventListener.h"
#include "library/LibraryDatabase.h"
#include "librarymanager/LibraryManager.h"
#include "librarymanager/LibraryManagerHost.h"
#include "platform/clock/Clock.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/process/ProcessStarter.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowSystem.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackNotifications.h"
#include "screens/BrowserPanel.h"
#include "screens/PlayerScreen.h"
#include "screens/ScreenHost.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"

namespace melodeck::test {

// Records what the screens ask of the main window, for tests to compare. The system, window and
// module pointers are set in SetUp; controller and screen follow in Started.
class MainStandIn : public WindowProcedure,
                    public ScreenHost,
                    public LibraryManagerHost,
                    public EventListener {
  public:
    // WindowProcedure: records internal actions and commands.
    intptr_t WindowProc(WindowHandle handle, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message == kMsgInternalAction) {
            actions.push_back(wParam);
            return 0;
        }
        if (message == WM_COMMAND) {
            commands.emplace_back(LoWord(wParam), HiWord(wParam));
            if (onCommand) onCommand(LoWord(wParam), HiWord(wParam));
            return 0;
        }
        return system->DefWindowProc(handle, message, wParam, lParam);
    }
    // ScreenHost.
    WindowHandle MainWindowHandle() const override { return window; }
    MenuBar* CurrentMenuBar() override { return bar.get(); }
    MenuBar* CreateMenuBar(uint32_t id) override {
        const MenuBarResource* resource = module ? module->MenuBar(id) : nullptr;
        // The old bar goes before a new one is made on the same window. An id without a resource
        // therefore leaves no bar at all, and barsCreated stays as it was.
        bar.reset();
        if (!resource) return nullptr;
        bar = std::make_unique<MenuBar>(*system, window, *resource);
        ++barsCreated;
        return bar.get();
    }
    void SetTitle(std::u16string_view text) override { title = std::u16string(text); }
    bool SwitchToView(int number, bool usePrevious, int mode, intptr_t) override {
        switches.push_back({number, usePrevious, mode});
        // Taken over at once, so CurrentViewNumber answers with the new number right after the
        // call, though no panel is shown or hidden here.
        view = number;
        return true;
    }
    int CurrentViewNumber() const override { return view; }
    void SetPositionTimerPeriod(uint32_t ms) override { timerPeriods.push_back(ms); }
    void OpenRingtoneScreen(std::u16string_view path) override { ringtone = std::u16string(path); }
    // LibraryManagerHost.
    int BrowserPageRows() override { return 6; }
    void ShowPlayerScreen() override {
        ++playerShown;
        view = WORK_VIEW_PLAYER;
    }
    // The controller's notifications that must run on the main thread, queued for Settle.
    void OnEvent(EventSource*, uint32_t code, uintptr_t parameter, void* data) override {
        // Held for the whole call, including the direct calls into the screen below, so those must
        // not lead back into OnEvent on this thread: a std::mutex cannot be locked twice.
        std::lock_guard lock(mutex);
        using namespace playback;
        switch (code) {
            case kChangeRequested:
                later.push_back([this] {
                    while (controller->ProcessPendingRequest()) {
                    }
                });
                break;
            case kStartIndex:
                // The parameter is copied into the closure because the work runs after OnEvent has
                // returned.
                later.push_back([this, parameter] {
                    controller->PlayIndex(static_cast<int>(parameter), false);
                });
                break;
            case kSilentStartPlays:
                later.push_back([this] { controller->Pause(); });
                break;
            case kSongEndedGoOn:
                later.push_back([this] { controller->Next(false); });
                break;
            case kSongChanged:
                // The string behind data is read during the call and not queued, so nothing here
                // relies on it outliving the event.
                if (screen && data) screen->SetItem(*static_cast<const std::u16string*>(data));
                break;
            case kMediaOpened:
            case kPlaying:
            case kPaused:
            case kStopped:
                if (screen) screen->Refresh(PLAYER_REFRESH_ALL);
                // Of these four events only kPlaying turns the position display on; opened, paused
                // and stopped turn it off.
                if (screen) screen->SetPositionDisplay(code == kPlaying);
                break;
            default:
                break;
        }
    }
    bool RunLater() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(mutex);
            // Taking the whole queue and releasing the lock before running it lets the work raise
            // new events: OnEvent can lock again, and its entries wait for the next round.
            work.swap(later);
        }
        for (auto& w : work) w();
        // The entries stay in work after they have run, so true means that something was run.
        return !work.empty();
    }

    struct Switch {
        int number;
        bool usePrevious;
        int mode;
        bool operator==(const Switch&) const = default;
    };

    WindowSystem* system = nullptr;
    WindowHandle window = 0;
    const LanguageModule* module = nullptr;
    PlaybackController* controller = nullptr;
    PlayerScreen* screen = nullptr;
    std::unique_ptr<MenuBar> bar;
    int barsCreated = 0;
    std::u16string title;
    std::vector<Switch> switches;
    int view = WORK_VIEW_BROWSER;
    std::vector<uint32_t> timerPeriods;
    std::u16string ringtone;
    int playerShown = 0;
    std::vector<uintptr_t> actions;
    std::vector<std::pair<uint16_t, uint16_t>> commands;
    std::function<void(uint16_t, uint16_t)> onCommand;
    std::mutex mutex;
    std::deque<std::function<void()>> later;  // guarded by mutex
};

class ScreenFixture : public BrowseFixture {
  protected:
    void SetUp() override {
        BrowseFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be asked for here.
        if (HasFatalFailure()) return;
        WindowSystemOptions windows;
        windows.display = DisplayKind::Headless;
        windows.clock = &uiClock_;
        windows.crossProcess = false;
        system_ = std::make_unique<WindowSystem>(windows);
        std::string error;
        ASSERT_TRUE(system_->Start(&error)) << error;
        main_.system = system_.get();
        main_.module = module_.get();
        WindowCreateInfo info;
        info.className = u"ScreenTestMain";
        info.style = WS_VISIBLE;
        info.procedure = &main_;
        main_.window = system_->CreateWindow(info);
        ASSERT_NE(main_.window, 0u);
    }
    void TearDown() override {
        // The screens and the menu bar go while the window system still exists, and the main
        // window they were created with goes last. manager_ and the window are tested because
        // SetUp may have stopped early.
        player_.Destroy();
        panel_.Destroy();
        main_.bar.reset();
        if (manager_) manager_->Player()->DetachListener(&main_);
        BrowseFixture::TearDown();
        if (main_.window) system_->DestroyWindow(main_.window);
    }

    // The shipped skins and language module.
    std::string ProgramFolder() override { return MELODECK_ASSETS_DIR; }
    std::unique_ptr<LanguageModule> LoadModule(std::string* error) override {
        return LanguageModule::FromFile(files_, u"\\Program Files\\Melodeck\\lang\\0409.json",
                                        error);
    }
    std::unique_ptr<Settings> MakeSettings() override {
        // Must exist before the settings, which are given a reference to it. The fixed size,
        // taller than wide, stands for a device held upright.
        skins_ = std::make_unique<SkinChoice>(files_,
                                              std::make_unique<ScreenSkinHolder>(files_, 0x0409));
        skins_->SetScreenSizeProvider([] { return ScreenSize{480, 640}; });
        return std::make_unique<Settings>(registry_, files_, strings_, *skins_, sound_);
    }
    ScreenSkinHolder* Skin() const { return dynamic_cast<ScreenSkinHolder*>(skins_->Skin()); }
    LibraryManagerHost* Host() override { return &main_; }
    // After the first scan: both screens laid out on the 480 x 640 screen.
    void Started() override {
        // Set before attaching, because the queued work uses this pointer without a check. The
        // screen pointer can follow later, since OnEvent tests it.
        main_.controller = manager_->Player();
        manager_->Player()->AttachListener(&main_);
        ASSERT_TRUE(player_.Create(*system_, starter_, manager_->Player(), settings_.get(), Skin(),
                                   main_.window, kPlayerScreenId));
        system_->MoveWindow(player_.Window(), Rect{0, 0, 480, 588});
        main_.screen = &player_;
        ASSERT_TRUE(panel_.Create(*system_, main_.window, Skin(), nullptr, manager_.get()));
        // Rect takes edges, not a size: the panel starts at 48 and is 540 high, while the player
        // spans 0 to 588.
        system_->MoveWindow(panel_.Window(), Rect{0, 48, 480, 588});
        ShowPanels(false);
        Settle();
    }
    // As the main window's ShowPanels: one of the two is shown.
    void ShowPanels(bool player) {
        system_->ShowWindow(player_.Window(), player ? SW_SHOW : SW_HIDE);
        system_->ShowWindow(panel_.Window(), player ? SW_HIDE : SW_SHOW);
        player_.SetActive(true);
        panel_.SetActive(true);
        system_->PumpMessages();
    }
    // Runs the control's events, the main window's deferred work and the window messages
    // until nothing is left.
    void Settle() {
        // The limit turns events that keep causing one another into a test failure instead of an
        // endless loop.
        for (int i = 0; i < 100; ++i) {
            const int pumped = fake_ ? fake_->Pump() : 0;
            const bool ran = main_.RunLater();
            system_->PumpMessages();
            if (!pumped && !ran) return;
        }
        ADD_FAILURE() << "did not settle";
    }
    // Advances the manual clock in steps of `step` ms, handling the due timers.
    void Advance(uint32_t ms, uint32_t step = 10) {
        // Moves by whole steps: Advance(25) makes three steps of 10, so 30 ms in all. Pumping
        // after each step handles timers at their due time instead of all at the end. The step
        // must not be 0, or the loop never ends.
        for (uint32_t t = 0; t < ms; t += step) {
            uiClock_.Advance(step);
            system_->PumpMessages();
        }
    }
    // The stylus at a point of a child window's client area.
    void Stylus(WindowHandle window, Point p, uint32_t message) {
        system_->InjectStylus(system_->ClientToScreen(window, p), message);
        system_->PumpMessages();
    }
    PlaybackController& Player() { return *manager_->Player(); }

    ManualClock uiClock_;  // the window system's timers (the library runs on real time)
    HostProcessStarter starter_;
    std::unique_ptr<WindowSystem> system_;
    MainStandIn main_;
    PlayerScreen player_;
    BrowserPanel panel_;
};

}  // namespace melodeck::test
