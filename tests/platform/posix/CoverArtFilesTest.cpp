// Embedded covers written out for the desktop: once per picture, named by content.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "TempDir.h"
#include "platform/posix/CoverArtFiles.h"

namespace melodeck::posix {
namespace {

// Store is checked through inode numbers: the same number before and after means the file was not
// swapped for a new one. A failed stat gives 0.
ino_t Inode(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(CoverArtFiles, WritesEachPictureOnceUnderItsContentName) {
    test::TempDir dir;
    const CoverArtFiles files(dir.str() + "/cache/melodeck/covers");
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3};

    const std::string first = files.Store(jpeg);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.substr(0, files.Folder().size() + 1), files.Folder() + "/");
    // Six characters from the end: a dash, 7 as the picture's length in bytes, and the extension
    // chosen for data that starts with FF D8 FF.
    EXPECT_EQ(first.substr(first.size() - 6), "-7.jpg");
    EXPECT_EQ(Contents(first), std::string(jpeg.begin(), jpeg.end()));
    struct stat folder {};
    ASSERT_EQ(::stat(files.Folder().c_str(), &folder), 0);
    // The mask drops the file type bits, leaving access for the owner alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The same picture again is the same file, not written anew.
    const ino_t inode = Inode(first);
    EXPECT_EQ(files.Store(jpeg), first);
    EXPECT_EQ(Inode(first), inode);

    const std::string second = files.Store(png);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.substr(second.size() - 4), ".png");
    // A file of the name cut short (an older crash, a full disk) is written again.
    std::ofstream(second, std::ios::trunc) << "x";
    // The name alone does not prove the picture is there: the file now holds 1 byte where 7
    // belong, so Store has to replace it under the same path.
    EXPECT_EQ(files.Store(png), second);
    EXPECT_EQ(Contents(second), std::string(png.begin(), png.end()));

    // An empty path is the failure result, here for no folder and below for a picture without
    // bytes.
    EXPECT_EQ(CoverArtFiles("").Store(jpeg), "");
    EXPECT_EQ(CoverArtFiles(dir.str() + "/file/below").Store({}), "");
}

TEST(CoverArtFiles, DefaultFolderIsTheUsersCache) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Copied, because the setenv calls below may invalidate what getenv returned. The pointer
    // itself is later only tested for null, to tell an unset variable from an empty one.
    const std::string saved = cache ? cache : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    ::setenv("XDG_CACHE_HOME", "/tmp/c", 1);
    EXPECT_EQ(CoverArtFiles::DefaultFolder(), "/tmp/c/melodeck/covers");
    ::setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(CoverArtFiles::DefaultFolder(), "/home/u/.cache/melodeck/covers");
    cache ? ::setenv("XDG_CACHE_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
}  // namespace melodeck::posix
