// The audio-focus client against stand-in libraries, and the worker window's notice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../platform/window/WindowTestSupport.h"
#include "integration/AudioFocusClient.h"
#include "integration/ConcurrencyWorkerWindow.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

class AudioFocusTest : public test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(registry_.Configure(dir_.str() + "/registry", nullptr));
        ::setenv("MELODECK_STANDIN_LOG", LogPath().c_str(), 1);
        ::unsetenv("MELODECK_STANDIN_REFUSE");
        ::setenv("MELODECK_STANDIN_MESSAGE", "0xC321", 1);
        WindowCreateInfo info;
        info.className = u"MELODECK";
        info.title = u"Melodeck";
        info.style = WS_VISIBLE;
        info.procedure = &main_;
        mainWindow_ = system_.CreateWindow(info);
    }
    void TearDown() override { ::unsetenv("MELODECK_STANDIN_LOG"); }
    std::string LogPath() { return dir_.str() + "/standin.log"; }
    std::string Log() {
        std::ifstream in(LogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Only adds values: kAbsent and a null library each leave theirs out. A registration of -1 is
    // stored as the DWORD 0xFFFFFFFF.
    void Configure(int64_t registration, const char* library) {
        if (registration != kAbsent) {
            registry_.SetDword(RegRoot::LocalMachine, kTurnstileWndKey, kWorkerWindowClass,
                               static_cast<uint32_t>(registration));
        }
        if (library) {
            registry_.SetString(RegRoot::LocalMachine, kTurnstileKey, u"Library",
                                text::FromUtf8(library));
        }
    }
    // Lies outside the registrations the table tries, so -1 stays usable as a real negative value.
    static constexpr int64_t kAbsent = -1000;

    Registry registry_;
    test::Recorder main_{system_};
    WindowHandle mainWindow_ = 0;
};

TEST_F(AudioFocusTest, DisabledUnlessRegisteredConfiguredAndComplete) {
    struct Case {
        int64_t registration;
        const char* library;
        bool enabled;
    };
    const Case cases[] = {
        {kAbsent, FOCUS_STANDIN, false},         // not registered: never loaded
        {-1, FOCUS_STANDIN, false},              // negative
        {0, nullptr, false},                     // no library named
        {0, "/nonexistent/libfocus.so", false},  // cannot be loaded
        {0, FOCUS_STANDIN_NO_FINISH, false},     // an export missing
        {0, FOCUS_STANDIN, true},
    };
    for (const Case& c : cases) {
        // Configure never removes anything, so a library path written by an earlier case must go
        // before the case that names none.
        registry_.DeleteKey(RegRoot::LocalMachine, u"SOFTWARE\\Velmor\\Turnstile");
        Configure(c.registration, c.library);
        AudioFocusClient client(system_, mainWindow_, registry_);
        EXPECT_EQ(client.IsEnabled(), c.enabled)
            << c.registration << " " << (c.library ? c.library : "");
        if (!c.enabled) {
            EXPECT_FALSE(client.IsHigherPriorityActive());
        }
    }
    // The last case builds and drops an enabled client too, so constructing one without asking
    // leaves no log entry either.
    EXPECT_EQ(Log(), "");  // a disabled client never called the library
}

TEST_F(AudioFocusTest, AskRefuseAndRelease) {
    Configure(0, FOCUS_STANDIN);
    {
        AudioFocusClient client(system_, mainWindow_, registry_);
        EXPECT_FALSE(client.IsHigherPriorityActive());
        ASSERT_NE(client.WorkerWindow(), nullptr);
        const WindowHandle worker = client.WorkerWindow()->Handle();
        EXPECT_EQ(system_.GetClassName(worker), u"MelodeckCurrencyWorkerWnd");
        EXPECT_EQ(system_.GetWindowText(worker), u"Melodeck");
        EXPECT_EQ(system_.GetParent(worker), mainWindow_);
        EXPECT_FALSE(system_.IsWindowVisible(worker));
        client.FinishRelease();
        EXPECT_FALSE(system_.IsWindow(worker));
    }
    // Read after the client is destroyed: one "finish" shows that the destructor does not release
    // a second time. The "ask" entry also proves a count argument of 1, since another count is
    // logged as "ask(bad count)".
    EXPECT_EQ(Log(), "notify\nask MelodeckCurrencyWorkerWnd|Melodeck\nfinish\n");

    ::setenv("MELODECK_STANDIN_REFUSE", "1", 1);
    AudioFocusClient refused(system_, mainWindow_, registry_);
    EXPECT_TRUE(refused.IsHigherPriorityActive());
    EXPECT_EQ(refused.WorkerWindow(), nullptr);  // gone again
}

TEST_F(AudioFocusTest, TheLibrarysNoticeClosesTheProgram) {
    Configure(0, FOCUS_STANDIN);
    AudioFocusClient client(system_, mainWindow_, registry_);
    ASSERT_FALSE(client.IsHigherPriorityActive());
    const WindowHandle worker = client.WorkerWindow()->Handle();
    system_.PostMessage(worker, 0xC320, 0, 0);  // some other message
    system_.PumpMessages();
    EXPECT_EQ(main_.Count(WM_CLOSE), 0);
    system_.PostMessage(worker, 0xC321, 0, 0);
    system_.PumpMessages();
    EXPECT_EQ(main_.Count(WM_CLOSE), 1);
    EXPECT_FALSE(system_.IsWindow(worker));
}

TEST_F(AudioFocusTest, ANoticeIdOfZeroIsNone) {
    ::setenv("MELODECK_STANDIN_MESSAGE", "0", 1);
    Configure(0, FOCUS_STANDIN);
    AudioFocusClient client(system_, mainWindow_, registry_);
    ASSERT_FALSE(client.IsHigherPriorityActive());
    // WM_NULL is message 0, so a client that took the id 0 literally would close the program here.
    system_.PostMessage(client.WorkerWindow()->Handle(), WM_NULL, 0, 0);
    system_.PumpMessages();
    EXPECT_EQ(main_.Count(WM_CLOSE), 0);
}

}  // namespace
}  // namespace melodeck
