// The enhancer through the process table: absent unless configured, started without a
// shell with its arguments as written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TempDir.h"
#include "platform/process/ProcessTable.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "sound/EnhancerLauncher.h"

namespace melodeck {
namespace {

// Starts real programs through the process table and judges them by the files they create or the
// error text they return. The launcher takes its command from the registry only when Configure
// runs, so each change of the value is followed by another Configure before it is checked or
// launched.
constexpr char16_t kConfig[] = u"\\Software\\Velmor\\Melodeck\\Config";

TEST(EnhancerTest, NotConfiguredByDefaultAndStartedWithoutAShell) {
    test::TempDir dir;
    Registry registry;
    ASSERT_TRUE(registry.Configure(dir.str() + "/registry", nullptr));
    ProcessTable table;
    EnhancerLauncher launcher(table);
    launcher.Configure(registry, kConfig);
    EXPECT_FALSE(launcher.IsConfigured());
    launcher.LaunchEnhancer();  // fails silently

    // A shell would create "b" too; as an argument vector it is one odd file name.
    const std::string target = dir.str() + "/a;touch";
    // Blanks alone separate the words, so the double space adds no empty argument and touch
    // receives two file names.
    registry.SetString(RegRoot::LocalMachine, kConfig, kEnhancerCommandValue,
                       text::FromUtf8("touch  " + target + " " + dir.str() + "/b"));
    launcher.Configure(registry, kConfig);
    EXPECT_TRUE(launcher.IsConfigured());
    launcher.LaunchEnhancer();
    // The program runs on its own after the launch, so its file is polled for up to 500 times 10
    // ms, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(target); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::exists(dir.str() + "/b"));
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/a"));

    // Blanks split into no words at all, which counts as not configured, although the value
    // exists.
    registry.SetString(RegRoot::LocalMachine, kConfig, kEnhancerCommandValue, u"  ");
    launcher.Configure(registry, kConfig);
    EXPECT_FALSE(launcher.IsConfigured());
}

TEST(ProcessTableTest, MissingProgramsAndParameters) {
    ProcessTable table;
    EXPECT_TRUE(table.IsMapped(u"\\WINDOWS\\IEXPLORE.EXE"));
    std::string error;
    // Mapping does not fail for a missing program; Start does, and its error names the path.
    table.Map(u"x.exe", {"/nonexistent/program"});
    EXPECT_FALSE(table.Start(u"x.exe", u"", &error));
    EXPECT_NE(error.find("/nonexistent/program"), std::string::npos);
    EXPECT_FALSE(table.Start(u"unknown.exe", u"", &error));
    EXPECT_EQ(SplitCommand(" a\tb  c "), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace melodeck
