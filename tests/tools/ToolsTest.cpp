// Every tool behaves like a Unix tool: --help on stdout with 0, a usage error naming the
// bad argument on stderr with 2, a failure as one line naming the file with 1. And
// melodeck-scan's query output: names for sort orders and columns, control characters
// of names escaped.
#include <algorithm>

#include "ToolFixture.h"

namespace melodeck::test {
namespace {

using ToolsTest = ToolFixture;

TEST_F(ToolsTest, HelpUsageErrorsAndFailures) {
    const std::string missing = Path("missing.mp3");
    // A device root that is a file: the library has nowhere to keep its volume.
    const auto deviceFile = dir.Write("device-file", "x");
    const struct {
        const char* tool;
        std::vector<std::string> usage;
        std::string badArgument;
        std::vector<std::string> failure;
        std::string failedFile;
    } cases[] = {
        {"melodeck-tags", {"--frob", "x.mp3"}, "--frob", {missing}, missing},
        {"melodeck-scan",
         {"--query", "bogus", "title"},
         "bogus",
         {"--device-root", deviceFile.string(), "--config", "/dev/null"},
         "music.vol"},
        {"melodeck-play", {"--frob"}, "--frob", {missing}, missing},
        {"melodeck-trim",
         {missing, "out.mp3", "zero", "2"},
         "zero",
         {missing, Path("out.mp3"), "0", "1"},
         missing},
        {"melodeck-skin-preview",
         {"skin.xml", "out.png", "--frob"},
         "--frob",
         {Path("missing.xml"), Path("out.png")},
         "missing.xml"},
        {"melodeck-reg",
         {"query", "HKCU\\Software", "/frob"},
         "/frob",
         {"query", "HKCU\\Software\\Missing"},
         "HKEY_CURRENT_USER\\Software\\Missing"},
        // The remote tools touch no files: their failure is a Melodeck that is not there.
        {"melodeckctl", {"frobnicate"}, "frobnicate", {"status"}, "not running"},
        {"melodeck-phone",
         {"headset", "sideways"},
         "sideways",
         {"headset", "play"},
         "is Melodeck running?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        {
            ChildProcess help(Tool(c.tool), {"--help"}, Path("config"), Options());
            ASSERT_TRUE(help.started());
            EXPECT_EQ(help.Wait(), 0);
            std::string lower = help.Stdout();
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            EXPECT_NE(lower.find("usage"), std::string::npos) << help.Stdout();
            EXPECT_EQ(help.Stderr(), "");
        }
        {
            ChildProcess usage(Tool(c.tool), c.usage, Path("config"), Options());
            EXPECT_EQ(usage.Wait(), 2) << usage.Stderr();
            EXPECT_NE(usage.Stderr().find(c.badArgument), std::string::npos) << usage.Stderr();
            EXPECT_EQ(usage.Stdout(), "");
        }
        {
            ChildProcess failure(Tool(c.tool), c.failure, Path("config"), Options());
            EXPECT_EQ(failure.Wait(), 1) << failure.Stdout() << failure.Stderr();
            EXPECT_NE(failure.Stderr().find(c.failedFile), std::string::npos) << failure.Stderr();
            EXPECT_EQ(std::count(failure.Stderr().begin(), failure.Stderr().end(), '\n'), 1)
                << failure.Stderr();
        }
    }
}

TEST_F(ToolsTest, ScanQueryNamesAndEscapedNames) {
    // Host names may hold any byte but "/" and NUL; a terminal must not obey them.
    dir.Write("device/My Documents/red\x1b[31m\nline.mp3", "not really audio");
    dir.Write("device/My Documents/plain.mp3", "not really audio");
    const std::vector<std::string> layout = {"--device-root", Path("device"), "--cards-dir",
                                             Path("cards"),   "--config",     "/dev/null"};
    {
        ChildProcess scan(Tool("melodeck-scan"), layout, Path("config"), Options());
        ASSERT_EQ(scan.Wait(), 0) << scan.Stderr();
    }
    auto query = [&](std::vector<std::string> args) {
        args.insert(args.begin(), layout.begin(), layout.end());
        ChildProcess q(Tool("melodeck-scan"), args, Path("config"), Options());
        EXPECT_EQ(q.Wait(), 0) << q.Stderr();
        return q.Stdout();
    };
    const std::string songs = query({"--query", "songs"});
    EXPECT_EQ(songs,
              "plain\t\\My Documents\\plain.mp3\n"
              "red\\x1b[31m\\nline\t\\My Documents\\red\\x1b[31m\\nline.mp3\n");
    EXPECT_EQ(query({"--query", "0", "2"}), songs);
    EXPECT_EQ(query({"--query", "path", "title"}), songs);
    EXPECT_EQ(query({"--query", "songs", "artist="}), query({"--query", "1", "2", "3="}));
    EXPECT_EQ(query({"--query", "artists"}), query({"--query", "artist", "artist"}));
}

// The player starts from the caches a scan leaves: a scan that could not write them
// says so and fails.
TEST_F(ToolsTest, AScanThatCannotKeepItsCacheFails) {
    dir.Write("device/My Documents/plain.mp3", "not really audio");
    std::filesystem::create_directories(dir.path() /
                                        "device/Application Data/Velmor/Melodeck/device.cache/x");
    ChildProcess scan(
        Tool("melodeck-scan"),
        {"--device-root", Path("device"), "--cards-dir", Path("cards"), "--config", "/dev/null"},
        Path("config"), Options());
    EXPECT_EQ(scan.Wait(), 1) << scan.Stdout();
    EXPECT_NE(scan.Stderr().find("device.cache"), std::string::npos) << scan.Stderr();
}

// A Latin-1 name from an old copy and a name holding a backslash are read, given as host
// paths or by the device paths the tool prints for them.
TEST_F(ToolsTest, TagsReadsFilesWhoseNamesAreNotPlainText) {
    dir.Write("songs/caf\xE9.mp3", "not really audio");
    dir.Write("songs/AC\\DC - Back.mp3", "not really audio");
    dir.Write("device/My Documents/caf\xE9.mp3", "not really audio");
    ChildProcess tags(
        Tool("melodeck-tags"),
        {"--device-root", Path("device"), "--config", "/dev/null", Path("songs/caf\xE9.mp3"),
         Path("songs/AC\\DC - Back.mp3"), "\\My Documents\\caf\xEF\x9F\xA9.mp3"},
        Path("config"), Options());
    EXPECT_EQ(tags.Wait(), 0) << tags.Stdout() << tags.Stderr();
    const std::string out = tags.Stdout();
    EXPECT_EQ(out.find("result:      0"), std::string::npos) << out;
    const std::string cafe = "title:       \"caf\xC3\xA9\"\n";
    EXPECT_NE(out.find(cafe), out.rfind(cafe)) << out;  // twice
    EXPECT_NE(out.find("title:       \"AC\\DC - Back\"\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace melodeck::test
