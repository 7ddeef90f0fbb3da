// Scratch folders: removed when their owner goes, and folders left by killed owners
// removed by the next one, never a folder in use.
#include "platform/posix/ScratchFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace melodeck::posix {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, OwnFolderIsPrivateAndGoesWithItsOwner) {
    test::TempDir parent;
    std::string path;
    {
        ScratchFolder folder("melodeck-test", parent.str());
        ASSERT_TRUE(folder.valid());
        path = folder.path();
        EXPECT_EQ(fs::path(path).parent_path(), parent.path());
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
        parent.Write(fs::path(path).filename().string() + "/sub/file", "x");
        // A second process of the same program leaves a folder in use alone.
        ScratchFolder second("melodeck-test", parent.str());
        EXPECT_TRUE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(ScratchFolder, RemovesOnlyFoldersWhoseOwnerIsGone) {
    test::TempDir parent;
    // Left by a killed owner: the lock file is there, nobody holds it.
    parent.Write("melodeck-test-stale1/.owner", "");
    parent.Write("melodeck-test-stale1/cards/x", "x");
    // In use: its lock is held.
    parent.Write("melodeck-test-busy/.owner", "");
    const int busy = ::open((parent.str() + "/melodeck-test-busy/.owner").c_str(), O_RDWR);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    // Without a lock file (being set up, or of an older version), another prefix, and a
    // link to a stale folder: not ours to judge.
    parent.Write("melodeck-test-nolock/x", "x");
    parent.Write("melodeck-other-stale/.owner", "");
    parent.Write("elsewhere/.owner", "");
    fs::create_directory_symlink(parent.path() / "elsewhere", parent.path() / "melodeck-test-link");

    ScratchFolder folder("melodeck-test", parent.str());
    ASSERT_TRUE(folder.valid());
    EXPECT_FALSE(fs::exists(parent.path() / "melodeck-test-stale1"));
    for (const char* kept :
         {"melodeck-test-busy/.owner", "melodeck-test-nolock/x", "melodeck-other-stale/.owner",
          "elsewhere/.owner", "melodeck-test-link"}) {
        EXPECT_TRUE(fs::exists(parent.path() / kept)) << kept;
    }
    ::close(busy);
    EXPECT_EQ(ScratchFolder::RemoveStale("melodeck-test", parent.str()), 1);  // now free
    EXPECT_TRUE(fs::exists(folder.path()));  // its own lock is held
}

}  // namespace
}  // namespace melodeck::posix
