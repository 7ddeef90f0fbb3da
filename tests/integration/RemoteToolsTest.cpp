// melodeckctl and melodeck-phone as separate processes against a stand-in main window
// in this process: a "MELODECK" window whose messages go to the real command, message
// and headset handling over the fake control, with the registry posting 0x401 to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "IntegrationFixture.h"
#include "integration/AvrcpReader.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {
namespace {

using test::IntegrationFixture;

// Runs the command-line tools as child processes and lets this process answer as the player's main
// window. A change of the registry's "command" value is posted to the window, whose procedure
// hands it to the command handling; registered messages go to the message handling, and the rest
// to the default procedure. The tools find this process through environment variables that SetUp
// points at the test's own directories. Since the tools need a window that answers, Run keeps
// pumping messages on the test's thread until the child has ended.
class RemoteToolsTest : public IntegrationFixture, public WindowProcedure {
  protected:
    void SetUp() override {
        // Both directories lie under the test's own, so the tools meet this process there and not
        // in the user's real session.
        runtime_ = regDir_.str() + "/run";
        ::mkdir(runtime_.c_str(), 0700);
        // The children find this registry under XDG_CONFIG_HOME/melodeck/registry.
        configHome_ = regDir_.str() + "/config";
        ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        ::setenv("MELODECK_QUEUE_TAG", std::to_string(::getpid()).c_str(), 1);
        IntegrationFixture::SetUp();
        // This has to be the path the children work out from XDG_CONFIG_HOME; with any other,
        // their changes would not reach this registry.
        ASSERT_TRUE(registry_.Configure(configHome_ + "/melodeck/registry", nullptr));
        WindowSystemOptions options;
        options.display = DisplayKind::Headless;
        // The same directory the children are given in XDG_RUNTIME_DIR.
        options.runtimeDir = runtime_;
        windows_ = std::make_unique<WindowSystem>(options);
        std::string error;
        ASSERT_TRUE(windows_->Start(&error)) << error;
        // Needs the started window system, since that hands out the message numbers OnMessage
        // later compares with.
        messages_.RegisterAll(
            [this](std::u16string_view name) { return windows_->RegisterWindowMessage(name); });
        values_.WriteStarted();
    }
    void TearDown() override {
        // The notification was given a plain pointer to the window system, so it is closed before
        // that is destroyed.
        if (notification_) registry_.CloseNotification(notification_);
        windows_.reset();
        IntegrationFixture::TearDown();
        ::unsetenv("MELODECK_QUEUE_TAG");
    }
    // Kept out of SetUp so that a test can also run the tools with no main window there.
    void OpenMainWindow() {
        WindowCreateInfo info;
        info.className = u"MELODECK";
        info.procedure = this;
        window_ = windows_->CreateWindow(info);
        ASSERT_NE(window_, 0u);
        notification_ = registry_.NotifyMessage(RegRoot::LocalMachine, kInformationKey, u"command",
                                                windows_.get(), window_, kMsgCommandChanged);
    }
    // The order matters: OnMessage tells whether it took the message, and only what neither
    // handler wants reaches the default procedure.
    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message == kMsgCommandChanged) {
            commands_.OnCommandChanged(static_cast<uint32_t>(wParam));
            return 0;
        }
        if (messages_.OnMessage(message)) return 0;
        return windows_->DefWindowProc(window, message, wParam, lParam);
    }

    // Runs a tool and serves this window until it ends; returns its exit code.
    int Run(const std::string& tool, const std::string& args) {
        const std::string out = regDir_.str() + "/out", err = regDir_.str() + "/err";
        std::atomic<int> rc{-1};
        std::atomic<bool> done{false};
        // std::system blocks until the tool ends, so it gets its own thread. Called on this one,
        // it would leave a tool waiting for an answer from a window nobody serves.
        std::thread child([&] {
            rc = std::system((tool + " " + args + " >" + out + " 2>" + err).c_str());
            done = true;
        });
        while (!done) {
            windows_->PumpMessages();
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        child.join();
        // The tool may have posted something just before it ended, after the loop's last pump.
        // Without this turn the caller could check the player too early.
        windows_->PumpMessages();
        Settle();
        out_ = Slurp(out);
        err_ = Slurp(err);
        // std::system returns a wait status, not the exit code itself. If it failed with -1, this
        // gives 255, which no test expects.
        return WEXITSTATUS(rc.load());
    }
    int Ctl(const std::string& args) { return Run(MELODECKCTL, args); }
    // A file that cannot be opened gives an empty string.
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string runtime_, configHome_, out_, err_;
    std::unique_ptr<WindowSystem> windows_;
    WindowHandle window_ = 0;
    NotificationHandle notification_ = 0;
};

// SetUp has already written the started values, but no main window is open, and that gives exit
// code 1. Wrong usage gives 2 and the help text 0, whether the program runs or not.
TEST_F(RemoteToolsTest, MelodeckctlWithoutMelodeck) {
    EXPECT_EQ(Ctl("status"), 1);
    EXPECT_EQ(err_, "melodeckctl: Melodeck is not running\n");
    EXPECT_EQ(Ctl("next"), 1);
    EXPECT_EQ(Ctl(""), 2);
    EXPECT_EQ(Ctl("--help"), 0);
}

TEST_F(RemoteToolsTest, MelodeckctlDrivesThePlayer) {
    OpenMainWindow();
    Queue(3);
    EXPECT_EQ(Ctl("status"), 0);
    EXPECT_EQ(out_, "Playing\n");
    EXPECT_EQ(Ctl("next"), 0) << err_;
    EXPECT_EQ(controller_.GetCurrentIndex(), 1);
    EXPECT_EQ(Ctl("metadata"), 0);
    EXPECT_THAT(out_, ::testing::HasSubstr("title\tTitle of songb.mp3\nartist\tArtist\n"));
    EXPECT_EQ(Ctl("pause"), 0);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_EQ(Ctl("volume 40"), 0);
    EXPECT_EQ(controller_.GetVolume(), 40);
    // A sign makes the number relative: 40 + 5 is 45, and 45 - 50 is held at 0. Without a sign it
    // is absolute, and 150 is refused with exit code 2 rather than reduced to 100.
    EXPECT_EQ(Ctl("volume +5"), 0);
    EXPECT_EQ(controller_.GetVolume(), 45);
    EXPECT_EQ(Ctl("volume -50"), 0);
    EXPECT_EQ(controller_.GetVolume(), 0);
    EXPECT_EQ(Ctl("volume 150"), 2);
    EXPECT_EQ(Ctl("shuffle on"), 0);
    EXPECT_TRUE(controller_.GetShuffle());
    EXPECT_EQ(Ctl("shuffle sideways"), 2);
    host_.Take();
    EXPECT_EQ(Ctl("play-pause"), 0);
    EXPECT_EQ(Ctl("quit"), 0);
    // (Each change of "command" dismisses the dialogs, the program's own resets too.)
    EXPECT_THAT(host_.Take(), ::testing::IsSupersetOf({"dismiss", "playpause", "close"}));
}

TEST_F(RemoteToolsTest, ABurstOfCommandsLeavesTheProgramRunningAndTheLastOneDone) {
    OpenMainWindow();
    Queue(3);
    // A careless writer that does not wait for each command to be taken.
    for (int i = 0; i < 100; ++i) SetDword(u"command", (i % 2 ? 3u : 1u) | uint32_t(i) << 16);
    // The low 16 bits hold the command. The loop above puts its counter in the high bits, so that
    // each write differs from the one before. This last one, 3, decides the end state: paused.
    SetDword(u"command", 3);
    // A low half of 0 means the command was taken. The limit of 500 turns keeps a stuck program
    // from hanging the test, which is why the value is checked again afterwards.
    for (int i = 0; i < 500 && (Dword(u"command") & 0xFFFF) != 0; ++i) {
        windows_->PumpMessages();
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Dword(u"command") & 0xFFFF, 0u);
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Paused);
    EXPECT_EQ(Ctl("play"), 0);  // and it still answers
    EXPECT_EQ(controller_.GetPlayState(), PlayState::Playing);
}

TEST_F(RemoteToolsTest, PhoneToolPressesHeadsetButtonsAndSetsStates) {
    struct Collector : EventListener {
        // Atomic because the event comes in while this thread only sleeps and looks, without
        // pumping messages. 0 stands for nothing received yet.
        std::atomic<uint32_t> last{0};
        void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override { last = code; }
    } collector;
    SystemClock readerClock;
    AvrcpReader reader(readerClock);  // this user's queue, tagged for this test
    // Attached before the tool runs, so the press cannot arrive with nobody listening.
    reader.Events().AttachListener(&collector);
    EXPECT_EQ(Run(MELODECK_PHONE, "headset forward"), 0) << err_;
    for (int i = 0; i < 500 && collector.last == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(collector.last, kAvrcpForward);
    EXPECT_EQ(Run(MELODECK_PHONE, "headset sideways"), 2);

    uint32_t v = 0;
    auto& reg = registry_;
    EXPECT_EQ(Run(MELODECK_PHONE, "call start 2"), 0);
    EXPECT_TRUE(
        reg.QueryDword(RegRoot::LocalMachine, u"System\\State\\Phone", u"Active Call Count", &v));
    EXPECT_EQ(v, 2u);
    // Ending the call removes the value rather than setting it to 0, so the query itself fails.
    EXPECT_EQ(Run(MELODECK_PHONE, "call end"), 0);
    EXPECT_FALSE(
        reg.QueryDword(RegRoot::LocalMachine, u"System\\State\\Phone", u"Active Call Count", &v));
    EXPECT_EQ(Run(MELODECK_PHONE, "bluetooth headset"), 0);
    EXPECT_TRUE(
        reg.QueryDword(RegRoot::LocalMachine, u"System\\State\\Hardware", u"Bluetooth", &v));
    EXPECT_EQ(v, 5u);
}

}  // namespace
}  // namespace melodeck
