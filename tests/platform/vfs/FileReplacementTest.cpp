/*
 * Runs safe file saving against a real temporary directory: a save writes to a temporary file
 * beside the destination, and only a commit puts it in the old file's place. The fixture maps a
 * host folder as the device root, and the tests act through device paths, then check contents,
 * permissions and folder listings on the host side. A save goes through Begin, writes to File()
 * and Commit in that order. The last test covers clearing up temporary files whose process ended
 * before either commit or destructor ran.
 */
#include "platform/vfs/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "TempDir.h"

namespace melodeck {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceLayoutOptions options;
        options.deviceRoot = Host("dev");
        // Gives one host folder two device names, so a.txt can be reached by paths that differ as
        // text.
        options.mounts = {{u"\\Alias", Host("dev/My Documents")}};
        options.configFile = Host("none.conf");
        std::string err;
        vfs_.Configure(options, &err);
        dir_.Write("dev/My Documents/a.txt", "old");
        ::chmod(Host("dev/My Documents/a.txt").c_str(), 0640);
    }
    std::string Host(const std::string& relative) const {
        return (dir_.path() / relative).string();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_.path() / "dev" / "My Documents"))
            out.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with fixed
        // lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    bool Write(FileReplacement& r, const std::string& bytes) {
        // A short write counts as a failure, as does a negative result.
        return r.File().Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
    }

    test::TempDir dir_;
    DeviceFileSystem vfs_;
};

TEST_F(FileReplacementTest, TheOldFileStaysUntilTheNewOneIsCommitted) {
    {
        FileReplacement r(vfs_);
        ASSERT_TRUE(r.Begin(u"\\My Documents\\a.txt"));
        EXPECT_TRUE(FileReplacement::IsTemporaryName(r.TemporaryPath().substr(14)));
        ASSERT_TRUE(Write(r, "half"));
        EXPECT_EQ(dir_.Read("dev/My Documents/a.txt"), "old");
    }  // not committed: gone, and only it
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});

    FileReplacement r(vfs_);
    ASSERT_TRUE(r.Begin(u"\\My Documents\\a.txt"));
    ASSERT_TRUE(Write(r, "new"));
    // The destination exists, so this mode refuses; the same object can then Begin again.
    EXPECT_FALSE(r.Commit(FileReplacement::kKeepExisting));
    EXPECT_EQ(dir_.Read("dev/My Documents/a.txt"), "old");
    ASSERT_TRUE(r.Begin(u"\\My Documents\\a.txt"));
    ASSERT_TRUE(Write(r, "new"));
    ASSERT_TRUE(r.Commit());
    EXPECT_EQ(dir_.Read("dev/My Documents/a.txt"), "new");
    // The new file takes over the 0640 set in SetUp.
    EXPECT_EQ(fs::status(Host("dev/My Documents/a.txt")).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(FileReplacementTest, RefusesTheSourceUnderAnyNameAndFilesThatAreNotRegular) {
    fs::create_directories(Host("dev/My Documents/folder"));
    ::mkfifo(Host("dev/My Documents/pipe").c_str(), 0600);
    const struct {
        // An empty source means there is nothing to compare the destination with.
        std::u16string destination, source;
        FileReplacement::Problem problem;
    } cases[] = {
        {u"\\My Documents\\a.txt", u"\\My Documents\\a.txt", FileReplacement::kSameAsSource},
        {u"\\Alias\\a.txt", u"\\My Documents\\a.txt", FileReplacement::kSameAsSource},
        {u"\\Windows\\..\\My Documents\\a.txt", u"\\Alias\\a.txt", FileReplacement::kSameAsSource},
        {u"\\My Documents\\pipe", u"", FileReplacement::kNotAFile},
        {u"\\My Documents\\folder", u"", FileReplacement::kNotAFile},
        {u"\\No Folder\\a.txt", u"", FileReplacement::kCannotCreate},
    };
    for (const auto& c : cases) {
        FileReplacement r(vfs_);
        EXPECT_FALSE(r.Begin(c.destination, c.source));
        EXPECT_EQ(r.LastProblem(), c.problem);
    }
    // A refused Begin leaves no temporary file behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "folder", "pipe"}));
    EXPECT_EQ(dir_.Read("dev/My Documents/a.txt"), "old");
}

// What a killed save leaves is removed at a later start: only files named as Begin
// names them, only of processes that have ended.
TEST_F(FileReplacementTest, RemovesWhatSavesOfEndedProcessesLeftBehind) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    // Until it is reaped, an ended child still holds its process id and would pass for a running
    // one.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string gone = std::to_string(ended), running = std::to_string(::getpid());
    const std::string leftOver = ".a.txt." + gone + "-0.saving";
    const std::vector<std::string> kept = {
        ".a.txt." + running + "-3.saving",  // a save of this process, still going on
        ".a.txt." + std::to_string(::getppid()) + "-0.saving",
        ".a.txt." + gone + ".saving",  // not a name Begin gives
        ".a.txt." + gone + "-x.saving",
        "a.txt." + gone + "-0.saving",
        "." + gone + "-0.saving",
        ".a.txt." + gone + "-0.saving~",
    };
    for (const std::string& name : kept) dir_.Write("dev/My Documents/" + name, "x");
    dir_.Write("dev/My Documents/" + leftOver, "half");
    // The names fit the pattern, but a folder and a symbolic link are not regular files, so both
    // stay.
    fs::create_directories(Host("dev/My Documents/.folder." + gone + "-0.saving"));
    fs::create_symlink("a.txt", Host("dev/My Documents/.link." + gone + "-0.saving"));

    EXPECT_EQ(FileReplacement::RemoveLeftOver(vfs_, u"\\My Documents"), 1);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(),
                    {"a.txt", ".folder." + gone + "-0.saving", ".link." + gone + "-0.saving"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    // A trailing backslash is accepted; the count is 0 because the first pass already removed the
    // one match.
    EXPECT_EQ(FileReplacement::RemoveLeftOver(vfs_, u"\\My Documents\\"), 0);
    // A folder that does not exist also counts as 0.
    EXPECT_EQ(FileReplacement::RemoveLeftOver(vfs_, u"\\No Folder"), 0);
}

}  // namespace
}  // namespace melodeck
