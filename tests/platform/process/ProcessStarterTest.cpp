// The process table: names map to argument vectors (the parameters stay one argument,
// whatever they hold) and a started program really runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempDir.h"
#include "platform/process/ProcessStarter.h"

namespace melodeck {
namespace {

TEST(ProcessStarterTest, NamesMapToArgumentVectors) {
    const HostProcessStarter starter({{u"iexplore.exe", {"xdg-open"}}, {u"Sonaris.exe", {}}});
    struct Case {
        std::u16string executable, parameters;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {u"\\Windows\\iexplore.exe",
         u"http://portal.example/a b",
         {"xdg-open", "http://portal.example/a b"}},
        {u"IEXPLORE.EXE", u"", {"xdg-open"}},
        // A shell would run the second command; an argument vector cannot.
        {u"iexplore.exe", u"x; rm -rf ~ $(reboot)", {"xdg-open", "x; rm -rf ~ $(reboot)"}},
        {u"\\Windows\\Sonaris.exe", u"", {}},
        {u"unknown.exe", u"x", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starter.CommandFor(c.executable, c.parameters), c.argv);
        EXPECT_EQ(starter.HasCommand(c.executable), !c.argv.empty());
    }
}

TEST(ProcessStarterTest, StartsTheMappedProgramWithTheParameters) {
    test::TempDir dir;
    const std::filesystem::path marker = dir.path() / "made by touch";
    HostProcessStarter starter({{u"touch.exe", {"touch"}}, {u"none.exe", {}}});
    EXPECT_FALSE(starter.Start(u"\\Windows\\none.exe", u""));
    ASSERT_TRUE(starter.Start(u"\\Windows\\touch.exe", std::u16string(marker.u16string())));
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace melodeck
