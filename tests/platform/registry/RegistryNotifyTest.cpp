// Change notifications within one process: callbacks and messages for real changes
// only, removal, closing (also from inside a callback) and the threading rules.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RecordingSink.h"
#include "RegistryFixture.h"

namespace melodeck {
namespace {

using test::CallbackRecorder;
using test::NotificationCloser;
using test::RecordingSink;
using test::RegistryFixture;
using RegistryNotifyTest = RegistryFixture;

// In a fresh registry this key does not exist yet. The first test registers on it all the same, so
// a notification must be possible before its key and value are created.
constexpr std::u16string_view kPhone = u"System\\State\\Phone";

// WaitFor(n) returns as soon as n calls were recorded, or after its time limit, so each size check
// that follows is what detects a missing call. That a call did not happen cannot be waited for,
// which is why a second value, marker, is watched beside the one under test.
TEST_F(RegistryNotifyTest, CallbackGetsEachRealChangeAndTheRemoval) {
    CallbackRecorder recorder, marker;
    NotificationCloser keep(reg);
    NotificationHandle h = keep(reg.NotifyCallback(RegRoot::LocalMachine, kPhone,
                                                   u"Active Call Count", recorder.Callback()));
    NotificationHandle m =
        keep(reg.NotifyCallback(RegRoot::LocalMachine, kPhone, u"marker", marker.Callback()));
    // Zero is the handle of a failed registration. Two notifications on one key still need
    // different handles, because closing goes by handle.
    ASSERT_NE(h, 0u);
    ASSERT_NE(m, h);

    // The value is written in lower case but was registered as "Active Call Count", so matching a
    // change to its notification must ignore case.
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kPhone, u"active call count", 1));
    auto calls = recorder.WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].handle, h);
    EXPECT_EQ(calls[0].value, RegValue::Dword(1));

    // The same data again and a change of another value are not changes of this one;
    // the marker's notification comes from the same read of the hive.
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kPhone, u"Active Call Count", 1));
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kPhone, u"marker", 1));
    ASSERT_EQ(marker.WaitFor(1).size(), 1u);
    // Calls() looks without waiting. WaitFor(2) would sit out its full time limit here, because
    // the second call is not supposed to come.
    EXPECT_EQ(recorder.Calls().size(), 1u);

    // A change of type is a change; removal of the value and of the key give no data.
    ASSERT_TRUE(reg.SetString(RegRoot::LocalMachine, kPhone, u"Active Call Count", u"1"));
    // Waiting here keeps the change of type and the deletion below apart. Without it both could be
    // seen as one change and the third call would never come.
    ASSERT_EQ(recorder.WaitFor(2).size(), 2u);
    ASSERT_TRUE(reg.DeleteValue(RegRoot::LocalMachine, kPhone, u"Active Call Count"));
    calls = recorder.WaitFor(3);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].value, RegValue::String(u"1"));
    // The callback gets a null pointer when the value is gone, and the recorder stores that as an
    // empty optional.
    EXPECT_FALSE(calls[2].value.has_value());
    // Writes that land before the notification thread reads the hive count as one change,
    // so the key is deleted only once the new value was seen.
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kPhone, u"Active Call Count", 2));
    ASSERT_EQ(recorder.WaitFor(4).size(), 4u);
    // The deleted key is two levels above the watched one, so the removal has to reach
    // notifications on values deep inside the deleted tree. Both the watched value and the marker
    // disappear with it.
    ASSERT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, u"System"));
    calls = recorder.WaitFor(5);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3].value, RegValue::Dword(2));
    EXPECT_FALSE(calls[4].value.has_value());
    // The marker has two calls in total, one for being set to 1 and one for the removal of the
    // key. The changes to the other value in between must not have added any.
    auto markers = marker.WaitFor(2);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_FALSE(markers[1].value.has_value());

    EXPECT_TRUE(reg.CloseNotification(h));
    // A handle is good for one close. The closer will try both handles again at the end of the
    // scope, where this same false result is simply ignored.
    EXPECT_FALSE(reg.CloseNotification(h));
    EXPECT_TRUE(reg.CloseNotification(m));
}

TEST_F(RegistryNotifyTest, WindowMessageCarriesTheNewDword) {
    RecordingSink sink;
    NotificationCloser keep(reg);
    constexpr WindowHandle kWindow = 0x1234;
    // The sink is passed by address, so it has to outlive the notification; it is declared before
    // keep for that reason. The key is registered with a leading backslash and written without
    // one, and the value name differs in case.
    NotificationHandle h =
        keep(reg.NotifyMessage(RegRoot::LocalMachine, u"\\Software\\Velmor\\Melodeck\\information",
                               u"command", &sink, kWindow, 0x401));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, u"Software\\Velmor\\Melodeck\\information",
                             u"COMMAND", 0xFFFF0003));
    auto messages = sink.WaitFor(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].window, kWindow);
    EXPECT_EQ(messages[0].message, 0x401u);
    // The top bit of this DWORD is set on purpose. Were it sign-extended on the way into a 64-bit
    // wParam, it would arrive as 0xFFFFFFFFFFFF0003 and the comparison would fail.
    EXPECT_EQ(messages[0].wParam, 0xFFFF0003u);
    EXPECT_EQ(messages[0].lParam, 0);
    // Not a DWORD any more, then removed: the window still learns of it, with 0.
    ASSERT_TRUE(reg.SetString(RegRoot::LocalMachine, u"Software\\Velmor\\Melodeck\\information",
                              u"command", u"x"));
    ASSERT_TRUE(reg.DeleteValue(RegRoot::LocalMachine, u"Software\\Velmor\\Melodeck\\information",
                                u"command"));
    // The two writes may be seen as one change or as two, so either two or three messages arrive
    // in all. The last one carries 0 in both cases. If none had followed the first, back() would
    // still be 0xFFFF0003 and the check below would fail.
    messages = sink.WaitFor(2);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages.back().wParam, 0u);
    EXPECT_TRUE(reg.CloseNotification(h));
}

// The callback parks itself until release is set, which keeps it running for as long as the test
// needs. A second thread closes the notification meanwhile, and its flag closed shows when the
// close came back.
TEST_F(RegistryNotifyTest, NothingArrivesAfterCloseAndCloseWaitsForARunningCallback) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    std::atomic<int> calls{0};
    CallbackRecorder marker;
    NotificationCloser keep(reg);
    NotificationHandle h = keep(reg.NotifyCallback(RegRoot::CurrentUser, u"Slow", u"v",
                                                   [&](NotificationHandle, const RegValue*) {
                                                       ++calls;
                                                       std::unique_lock lock(m);
                                                       entered = true;
                                                       cv.notify_all();
                                                       // The wait gives up m while it sleeps, so the test
                                                       // thread can take the mutex to see entered and later
                                                       // to set release.
                                                       cv.wait(lock, [&] { return release; });
                                                   }));
    ASSERT_TRUE(reg.SetDword(RegRoot::CurrentUser, u"Slow", u"v", 1));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return entered; }));
    }
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        EXPECT_TRUE(reg.CloseNotification(h));
        closed = true;
    });
    // The pause gives the closer time to get into CloseNotification. On a slow machine it may not
    // have got there yet, but then closed is false as well, so the delay cannot cause a false
    // failure.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed.load()) << "Close returned while its callback was still running";
    {
        // Setting release under the mutex keeps the callback from testing the flag, finding it
        // false and going to sleep just after the notify, which would leave it waiting forever.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    closer.join();
    EXPECT_TRUE(closed.load());

    // Closed: later changes call nothing. A marker shows the later change was seen.
    keep(reg.NotifyCallback(RegRoot::CurrentUser, u"Slow", u"v", marker.Callback()));
    ASSERT_TRUE(reg.SetDword(RegRoot::CurrentUser, u"Slow", u"v", 2));
    ASSERT_EQ(marker.WaitFor(1).size(), 1u);
    // The second write changed 1 to 2, a real change that the new marker received, yet the closed
    // callback still has its single call from the first write.
    EXPECT_EQ(calls.load(), 1);
}

// Closing normally waits for a running callback, so a callback that closes its own notification
// would wait for itself unless that case is treated apart. The query inside it would likewise hang
// if the registry held a lock that reading needs while it calls out.
TEST_F(RegistryNotifyTest, ACallbackMayCloseItselfAndUseTheRegistry) {
    CallbackRecorder after;
    std::atomic<NotificationHandle> self{0};
    std::atomic<int> calls{0};
    std::atomic<uint32_t> seen{0};
    NotificationCloser keep(reg);
    NotificationHandle h = keep(reg.NotifyCallback(
        RegRoot::CurrentUser, u"Once", u"v", [&](NotificationHandle handle, const RegValue*) {
            ++calls;
            uint32_t v = 0;
            reg.QueryDword(RegRoot::CurrentUser, u"Once", u"v", &v);
            seen = v;
            EXPECT_TRUE(reg.CloseNotification(handle));
            // Stored after the close, so finding h in self later also shows that CloseNotification
            // returned inside the callback.
            self = handle;
        }));
    keep(reg.NotifyCallback(RegRoot::CurrentUser, u"Once", u"v", after.Callback()));
    ASSERT_TRUE(reg.SetDword(RegRoot::CurrentUser, u"Once", u"v", 1));
    ASSERT_EQ(after.WaitFor(1).size(), 1u);
    ASSERT_TRUE(reg.SetDword(RegRoot::CurrentUser, u"Once", u"v", 2));
    // The second call of the other callback proves that the write of 2 was processed, so calls
    // staying at 1 means that the close took effect and not that the check came too early.
    ASSERT_EQ(after.WaitFor(2).size(), 2u);
    EXPECT_EQ(self.load(), h);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(seen.load(), 1u);
}

// Four threads open and close 20 notifications each, 80 in all, while another thread keeps
// changing the watched value. How many callbacks run is left open; what counts is that each
// registration and close succeeds and that nothing hangs.
TEST_F(RegistryNotifyTest, RegistrationFromManyThreadsWhileValuesChange) {
    constexpr int kThreads = 4;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The counter gives each write different data. Writing the same number again would not be
        // a change and would put no load on the notifications.
        for (uint32_t i = 0; !stop; ++i) reg.SetDword(RegRoot::CurrentUser, u"Busy", u"v", i);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                NotificationHandle h =
                    reg.NotifyCallback(RegRoot::CurrentUser, u"Busy", u"v",
                                       [](NotificationHandle, const RegValue*) {});
                EXPECT_NE(h, 0u);
                EXPECT_TRUE(reg.CloseNotification(h));
            }
        });
    }
    // The writer is stopped only after these threads are done, so that values keep changing during
    // all registrations.
    for (auto& t : threads) t.join();
    stop = true;
    writer.join();
    std::string error;
    EXPECT_TRUE(reg.Configure(Folder(), &error)) << error;  // nothing is left open
}

// No closer is used here, because the last check needs the notification closed at an exact point.
TEST_F(RegistryNotifyTest, ConfigureIsRefusedWhileNotificationsAreOpen) {
    NotificationHandle h = reg.NotifyCallback(RegRoot::CurrentUser, u"K", u"v",
                                              [](NotificationHandle, const RegValue*) {});
    std::string error;
    // The folder is the one already in use, so even a call that would change nothing is refused
    // while a notification is open.
    EXPECT_FALSE(reg.Configure(Folder(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(reg.NotifyCallback(RegRoot::CurrentUser, u"bad\x01", u"v",
                                 [](NotificationHandle, const RegValue*) {}),
              0u);
    // A control character in the key and a null sink both give the handle 0. Neither may leave
    // anything registered, because Configure has to succeed below once h alone is closed.
    EXPECT_EQ(reg.NotifyMessage(RegRoot::CurrentUser, u"K", u"v", nullptr, 1, 1), 0u);
    reg.CloseNotification(h);
    EXPECT_TRUE(reg.Configure(Folder(), &error)) << error;
}

}  // namespace
}  // namespace melodeck
