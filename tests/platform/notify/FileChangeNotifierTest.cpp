/*
 * Changes real files in a temporary folder and waits for the notifier to report each one under its
 * device path. The fixture lays out a device root, a folder mounted as \Music and a cards folder,
 * then starts the notifier on them with a recording sink. The tests compare whole records of kind,
 * path and new path, where the new path is empty except for renames. Folders beside those three,
 * such as staging, lie outside the watched area, so a move across that border looks like an
 * arrival or a loss.
 */
#include "platform/notify/FileChangeNotifier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RecordingSink.h"
#include "TempDir.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

namespace fs = std::filesystem;

// Member order matters: notifier_ is built from files_ and declared last, so it is destroyed
// before the sink and file system it uses.
class NotifierTest : public ::testing::Test {
  protected:
    // The folders exist before Start, so their creation is not among the changes the tests cause.
    // Each folder directly under cards counts as a card named after it, so cards/SD appears as
    // \SD.
    void SetUp() override {
        fs::create_directories(dir_.path() / "root/My Documents");
        fs::create_directories(dir_.path() / "music/Rock");
        fs::create_directories(dir_.path() / "cards/SD");
        DeviceLayoutOptions options;
        options.deviceRoot = (dir_.path() / "root").string();
        options.mounts = {{u"\\Music", (dir_.path() / "music").string()}};
        options.cardsDirs = {(dir_.path() / "cards").string()};
        options.configFile = dir_.Write("none.conf", "").string();
        std::string error;
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        ASSERT_TRUE(notifier_.Start(&sink_, &error)) << error;
    }
    fs::path Host(const std::string& relative) { return dir_.path() / relative; }
    void Write(const std::string& relative) { dir_.Write(relative, "data"); }

    test::TempDir dir_;
    DeviceFileSystem files_;
    test::RecordingSink sink_;
    FileChangeNotifier notifier_{files_};
};

TEST_F(NotifierTest, FilesAreReportedWithDevicePaths) {
    Write("root/My Documents/a.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\My Documents\\a.mp3", u""}));
    Write("music/Rock/b.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\Music\\Rock\\b.mp3", u""}));
    Write("cards/SD/c.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\SD\\c.mp3", u""}));
    // A rename inside the watched area is expected as one record holding both paths, not as a
    // deletion followed by a new file.
    fs::rename(Host("root/My Documents/a.mp3"), Host("root/My Documents/z.mp3"));
    EXPECT_TRUE(sink_.WaitFor(
        {FILE_CHANGE_NAME_CHANGED, u"\\My Documents\\a.mp3", u"\\My Documents\\z.mp3"}));
    fs::remove(Host("root/My Documents/z.mp3"));
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_DELETED, u"\\My Documents\\z.mp3", u""}));
    // Moved out of every watched folder: gone.
    fs::rename(Host("music/Rock/b.mp3"), Host("outside.mp3"));
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_DELETED, u"\\Music\\Rock\\b.mp3", u""}));
    // Moved in from outside: a new file.
    fs::rename(Host("outside.mp3"), Host("music/in.mp3"));
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\Music\\in.mp3", u""}));
}

TEST_F(NotifierTest, FoldersRenameCreateAndCards) {
    fs::rename(Host("music/Rock"), Host("music/Jazz"));
    EXPECT_TRUE(
        sink_.WaitFor({FILE_CHANGE_FOLDER_NAME_CHANGED, u"\\Music\\Rock", u"\\Music\\Jazz"}));
    Write("music/Jazz/after.mp3");  // the watch follows the new name
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\Music\\Jazz\\after.mp3", u""}));

    // A folder created with files in it at once: the files are not missed.
    fs::create_directories(Host("staging/New/Sub"));
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // folder is moved.
    std::ofstream(Host("staging/New/Sub/x.mp3")) << "x";
    fs::rename(Host("staging/New"), Host("root/My Documents/New"));
    // The old path is empty because staging has no device path.
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_FOLDER_NAME_CHANGED, u"", u"\\My Documents\\New"}));
    // No wait separates making the folder from writing into it, so y.mp3 may land before the
    // folder is watched and must be reported all the same.
    fs::create_directory(Host("root/My Documents/Made"));
    Write("root/My Documents/Made/y.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\My Documents\\Made\\y.mp3", u""}));
    // Sub came along inside the moved folder, so this report shows that the watch reaches nested
    // folders too.
    Write("root/My Documents/New/Sub/z.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\My Documents\\New\\Sub\\z.mp3", u""}));

    // A new folder directly under cards is reported as inserted media rather than as a folder
    // change, and moving one away as removed media.
    fs::create_directory(Host("cards/USB"));
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_MEDIA_INSERTED, u"\\USB", u""}));
    Write("cards/USB/u.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\USB\\u.mp3", u""}));
    fs::rename(Host("cards/SD"), Host("pulled"));
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_MEDIA_REMOVED, u"\\SD", u""}));
    notifier_.Stop();
    EXPECT_FALSE(notifier_.IsRunning());
}

// Names that are not plain text come with their device names, also below a folder
// renamed meanwhile (whose watches must still find their host folders).
TEST_F(NotifierTest, HostNamesThatAreNotPlainTextComeWithTheirDeviceNames) {
    // The host name holds one real backslash, which would read as a separator in a device path. It
    // is mapped to U+F700 plus the byte: 0x5C gives U+F75C.
    Write("root/My Documents/back\\slash.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\My Documents\\back\uF75Cslash.mp3", u""}));
    // A lone 0xFF byte is not valid UTF-8, so it is mapped the same way, to U+F7FF.
    Write("root/My Documents/bad\xff.mp3");
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_UPDATED, u"\\My Documents\\bad\uF7FF.mp3", u""}));

    // Moved in whole: watched once the move is reported.
    fs::create_directories(Host("staging/Odd/Alb\xFCm"));
    fs::rename(Host("staging/Odd"), Host("root/My Documents/Odd"));
    EXPECT_TRUE(sink_.WaitFor({FILE_CHANGE_FOLDER_NAME_CHANGED, u"", u"\\My Documents\\Odd"}));
    // Nothing below the folder is touched between the two moves, so the watch on the inner folder
    // has to learn its new parent from this rename alone.
    fs::rename(Host("root/My Documents/Odd"), Host("root/My Documents/Odd 2"));
    EXPECT_TRUE(sink_.WaitFor(
        {FILE_CHANGE_FOLDER_NAME_CHANGED, u"\\My Documents\\Odd", u"\\My Documents\\Odd 2"}));
    // The byte 0xFC must turn into U+F7FC in the report, yet stay the raw byte when the notifier
    // looks up the host folder.
    fs::create_directory(Host("root/My Documents/Odd 2/Alb\xFCm/New"));
    Write("root/My Documents/Odd 2/Alb\xFCm/New/x.mp3");
    EXPECT_TRUE(sink_.WaitFor(
        {FILE_CHANGE_UPDATED, u"\\My Documents\\Odd 2\\Alb\uF7FCm\\New\\x.mp3", u""}));
}

}  // namespace
}  // namespace melodeck
