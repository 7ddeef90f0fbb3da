#include "library/DirectoryWalker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

namespace fs = std::filesystem;

struct Recorder : WalkVisitor {
    int32_t EnterFolder(std::u16string_view path) override {
        entered.emplace_back(path);
        return WALK_FILES_AND_DESCEND;
    }
    bool File(std::u16string_view folder, const DirEntry& entry, const DeviceFolder&) override {
        files.push_back(DirectoryWalker::Join(folder, entry.name));
        return true;
    }
    void LeaveFolder(std::u16string_view) override { ++left; }
    std::vector<std::u16string> entered, files;
    int left = 0;
};

// Folders that link to each other are each walked once, under the path that reached
// them first, and each file is offered once; walking a folder again as a part of the
// same walk offers nothing new.
TEST(DirectoryWalker, LinkedFoldersAreWalkedOnceAndFilesOfferedOnce) {
    test::TempDir root, cards;
    const fs::path docs = root.path() / "dev" / "My Documents";
    root.Write("dev/My Documents/a/x.mp3", "x");
    root.Write("dev/My Documents/a/sub/z.mp3", "z");
    root.Write("dev/My Documents/b/y.mp3", "y");
    fs::create_directory_symlink(docs / "b", docs / "a" / "to b");
    fs::create_directory_symlink(docs / "a", docs / "b" / "to a");
    DeviceFileSystem files;
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    options.cardsDirs = {cards.str()};
    options.configFile = (root.path() / "none.conf").string();
    std::string error;
    files.Configure(options, &error);

    DirectoryWalker walker(files);
    Recorder seen;
    walker.Walk(u"\\My Documents", seen);
    EXPECT_EQ(seen.entered.size(), 4u);  // the top, a, b and a's sub, by whichever path
    EXPECT_EQ(seen.left, 4);
    std::vector<std::u16string> names;
    for (const auto& f : seen.files) names.push_back(f.substr(f.rfind(u'\\') + 1));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"x.mp3", u"y.mp3", u"z.mp3"}));

    walker.WalkMore(u"\\My Documents\\a", seen);
    EXPECT_EQ(seen.entered.size(), 5u);
    EXPECT_EQ(seen.files.size(), 3u);
}

}  // namespace
}  // namespace melodeck
