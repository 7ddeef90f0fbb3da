// RegistryWatch holds notifications of both kinds and closes them all when destroyed;
// end to end, a value written by melodeck-reg in another process reaches both kinds
// and is still there for a fresh process.
#include "core/RegistryWatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>

#include "ChildProcess.h"
#include "RecordingSink.h"
#include "RegistryFixture.h"

namespace melodeck {
namespace {

using test::CallbackRecorder;
using test::ChildProcess;
using test::NotificationCloser;
using test::RecordingSink;
using test::RegistryFixture;
using RegistryWatchTest = RegistryFixture;

// Written with a leading backslash, while the paths given to the tool below have none. Both must
// lead to the same key for the notifications to fire.
constexpr std::u16string_view kInfo = u"\\Software\\Velmor\\Melodeck\\information";
// No real window stands behind this handle. It is handed to the sink and compared with what the
// sink recorded.
constexpr WindowHandle kMainWindow = 0x10;

// How long ago the hive file was last replaced, by the kernel's clock of the write.
std::chrono::microseconds SinceWrite(const std::string& path,
                                     std::chrono::system_clock::time_point receivedAt) {
    struct stat st {};
    // If the file cannot be read, the largest duration is returned, so the latency checks fail
    // instead of passing on a missing time.
    if (::stat(path.c_str(), &st) != 0) return std::chrono::microseconds::max();
    auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    return std::chrono::duration_cast<std::chrono::microseconds>(receivedAt - written);
}

TEST_F(RegistryWatchTest, AValueWrittenByAnotherProcessReachesBothKindsAndSurvivesARestart) {
    RecordingSink sink;
    CallbackRecorder recorder;
    std::chrono::system_clock::time_point messageAt, callbackAt;
    std::mutex m;
    // Declared after the sink, the recorder and the mutex, so it is destroyed before them and its
    // notifications never outlast what they refer to.
    RegistryWatch watch(reg);
    ASSERT_NE(
        watch.AddWindowMessage(RegRoot::LocalMachine, kInfo, u"command", &sink, kMainWindow, 0x401),
        0u);
    auto inner = recorder.Callback();
    ASSERT_NE(watch.AddCallback(RegRoot::LocalMachine, kInfo, u"command",
                                [&](NotificationHandle h, const RegValue* v) {
                                    {
                                        // The time is stored before inner records the call. Once
                                        // WaitFor returns for that call, callbackAt is therefore
                                        // set, and the mutex covers the access from two threads.
                                        std::lock_guard lock(m);
                                        callbackAt = std::chrono::system_clock::now();
                                    }
                                    inner(h, v);
                                }),
              0u);

    ChildProcess add(MELODECK_REG_TOOL,
                     {"add", "HKLM\\Software\\Velmor\\Melodeck\\information", "/v", "command", "/t",
                      "REG_DWORD", "/d", "3", "/f"},
                     ConfigHome());
    ASSERT_TRUE(add.started());
    // Waits for the message before waiting for the tool to exit, so that the time the process
    // needs to finish does not count towards messageAt.
    auto messages = sink.WaitFor(1);
    messageAt = std::chrono::system_clock::now();
    auto calls = recorder.WaitFor(1);
    EXPECT_EQ(add.Wait(), 0);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].window, kMainWindow);
    // The window message carries the number itself: the DWORD 3 arrives as wParam 3, while the
    // callback receives it as a typed value.
    EXPECT_EQ(messages[0].message, 0x401u);
    EXPECT_EQ(messages[0].wParam, 3u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value, RegValue::Dword(3));
    std::string hive = Folder() + "/HKEY_LOCAL_MACHINE.reg";
    {
        std::lock_guard lock(m);
        // Measured before the value is deleted further down, as the deletion triggers the callback
        // again and would overwrite callbackAt. The limit of 100'000 microseconds is a tenth of a
        // second.
        auto latency = SinceWrite(hive, callbackAt).count();
        RecordProperty("callback_latency_us", static_cast<int>(latency));
        EXPECT_LT(latency, 100'000);
    }
    // The message was taken from the sink a little after it was posted: an upper bound.
    EXPECT_LT(SinceWrite(hive, messageAt).count(), 100'000);

    // A fresh process reads it back.
    ChildProcess query(MELODECK_REG_TOOL,
                       {"query", "HKLM\\Software\\Velmor\\Melodeck\\information", "/v", "command"},
                       ConfigHome());
    EXPECT_EQ(query.Wait(), 0);
    // The newlines on both sides make this match a whole output line, so a longer name or number,
    // such as 0x30, would not pass.
    EXPECT_NE(query.Stdout().find("\n    command    REG_DWORD    0x3\n"), std::string::npos)
        << query.Stdout();

    // The value removed by the other process: the callback gets no data, the window 0.
    ChildProcess del(
        MELODECK_REG_TOOL,
        {"delete", "HKLM\\Software\\Velmor\\Melodeck\\information", "/v", "command", "/f"},
        ConfigHome());
    EXPECT_EQ(del.Wait(), 0);
    // WaitFor counts from the start of the test, so 2 means the first change plus this one, and
    // the new call is at index 1.
    calls = recorder.WaitFor(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].value.has_value());
    messages = sink.WaitFor(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].wParam, 0u);
}

TEST_F(RegistryWatchTest, DestroyingTheWatchClosesEveryNotification) {
    RecordingSink sink;
    CallbackRecorder recorder, marker;
    NotificationCloser keep(reg);
    // Registered with the registry directly and not through the watch, on the same value. It keeps
    // working after the watch is gone and so shows that later changes are still delivered.
    NotificationHandle markerHandle = keep(reg.NotifyCallback(
        RegRoot::LocalMachine, u"System\\State\\Hardware", u"Bluetooth", marker.Callback()));
    {
        RegistryWatch watch(reg);
        NotificationHandle a =
            watch.AddWindowMessage(RegRoot::LocalMachine, u"System\\State\\Hardware", u"Bluetooth",
                                   &sink, kMainWindow, 0x403);
        NotificationHandle b = watch.AddCallback(RegRoot::LocalMachine, u"System\\State\\Hardware",
                                                 u"Bluetooth", recorder.Callback());
        NotificationHandle c = watch.AddCallback(RegRoot::CurrentUser, u"Other", u"x",
                                                 [](NotificationHandle, const RegValue*) {});
        EXPECT_EQ(watch.Count(), 3u);
        // Closing works once per handle: the second call returns false and the count drops by one
        // only. A handle the watch did not create is refused even though it is open in the
        // registry, and the marker still gets its call below.
        EXPECT_TRUE(watch.Close(c));
        EXPECT_FALSE(watch.Close(c));
        EXPECT_FALSE(watch.Close(markerHandle));  // not held by this watch
        EXPECT_EQ(watch.Count(), 2u);
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);
        // A line break in the key makes the registration fail, which is reported as handle 0.
        EXPECT_EQ(watch.AddCallback(RegRoot::CurrentUser, u"bad\nkey", u"x",
                                    [](NotificationHandle, const RegValue*) {}),
                  0u);
        ASSERT_TRUE(
            reg.SetDword(RegRoot::LocalMachine, u"System\\State\\Hardware", u"Bluetooth", 1));
        // All three must have received the first change before the watch is destroyed. Otherwise
        // the unchanged counts at the end would prove nothing.
        ASSERT_EQ(sink.WaitFor(1).size(), 1u);
        ASSERT_EQ(recorder.WaitFor(1).size(), 1u);
        ASSERT_EQ(marker.WaitFor(1).size(), 1u);
    }
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, u"System\\State\\Hardware", u"Bluetooth", 0));
    // Waiting for the marker's second call makes sure that the change has gone out before the
    // other two are checked. They must still stand at one call each, the one from before the watch
    // was destroyed.
    ASSERT_EQ(marker.WaitFor(2).size(), 2u);
    EXPECT_EQ(sink.WaitFor(1).size(), 1u);
    EXPECT_EQ(recorder.Calls().size(), 1u);
    // The marker is the last notification opened outside the watch. With it closed, Configure can
    // only trip over something the watch left behind.
    EXPECT_TRUE(reg.CloseNotification(markerHandle));
    std::string error;
    EXPECT_TRUE(reg.Configure(Folder(), &error)) << error;  // nothing left open
}

}  // namespace
}  // namespace melodeck
