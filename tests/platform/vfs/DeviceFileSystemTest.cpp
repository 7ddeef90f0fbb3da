/*
 * Runs DeviceFileSystem against real files in temporary folders: the mapping of backslash device
 * paths to host paths, and the file, folder, card and option handling built on it. The fixture
 * sets up a device root, a music mount and a cards folder and configures one file system over
 * them; tests that need another layout call Configure again with their own options. Many tests
 * prepare or inspect files on the host side and use device paths for the other half, so a wrong
 * mapping shows up as a missing file. Tests without the fixture cover copying between open files,
 * folder permissions, command line options and the config file.
 */
#include "platform/vfs/DeviceFileSystem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

namespace fs = std::filesystem;

// The three host trees are separate, so a host path tells at once which mapping produced it.
class DeviceFileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(music.path() / "Jazz");
        fs::create_directories(cards.path() / "Storage Card");
        std::string err;
        DeviceLayoutOptions options;
        options.deviceRoot = (root.path() / "dev").string();
        options.cardsDirs = {cards.str()};
        options.mounts = {{u"\\Music", music.str()}};
        options.configFile = (root.path() / "none.conf").string();
        // The result is not checked, because Configure applies the layout even when it has
        // something to report; the tests rely on the mounts being in place after this.
        vfs.Configure(options, &err);  // the missing config file is reported, nothing else
        EXPECT_NE(err.find("none.conf"), std::string::npos) << err;
    }

    // Declared before vfs, so the folders are destroyed after the file system that points into
    // them.
    test::TempDir root, music, cards;
    DeviceFileSystem vfs;
};

TEST_F(DeviceFileSystemTest, MapsDevicePathsByLongestPrefix) {
    const std::string dev = (root.path() / "dev").string();
    // ".." is worked out on the device path before a mount is looked up, so \a\..\b is \b and
    // lands in the device root. Going above the root is refused, even from inside a mount: in
    // \Music\..\..\x the first ".." reaches the root and the second leaves it. Relative paths,
    // empty paths and names containing "/" are refused as well.
    struct Case {
        std::u16string device;
        std::string host;  // empty: refused
    } cases[] = {
        {u"\\", dev},
        {u"\\My Documents\\a.mp3", dev + "/My Documents/a.mp3"},
        {u"\\music\\Jazz\\b.mp3", music.str() + "/Jazz/b.mp3"},  // prefix ignores case
        {u"\\Musical\\x", dev + "/Musical/x"},                   // not the \Music mount
        {u"\\Storage Card\\c.mp3", cards.str() + "/Storage Card/c.mp3"},
        {u"\\a\\..\\b", dev + "/b"},
        {u"\\..\\etc\\passwd", ""},
        {u"\\a\\..\\..\\etc", ""},
        {u"\\Music\\..\\..\\x", ""},
        {u"relative\\x", ""},
        {u"\\a/..\\b", ""},
        {u"", ""},
    };
    for (const auto& c : cases) {
        std::string host;
        // Mapping works on the names alone; the files named in these cases are never created.
        const bool ok = vfs.ToHostPath(c.device, &host);
        EXPECT_EQ(ok, !c.host.empty()) << c.host;
        if (ok) {
            EXPECT_EQ(host, c.host);
        }
    }
}

// Nested mounts and names whose case folding changes their length: the deepest mount
// whose every segment matches ignoring case wins, whatever order the mounts came in.
TEST_F(DeviceFileSystemTest, NestedMountsMatchSegmentsIgnoringCase) {
    test::TempDir jazz, street;
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    // The trailing backslash on the last mount must make no difference to matching.
    options.mounts = {{u"\\Music\\Jazz\\Live", jazz.str()},
                      {u"\\Music", music.str()},
                      {u"\\Stra\u00dfe\\", street.str()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    vfs.Configure(options, &err);
    const std::string dev = options.deviceRoot;
    // Matching goes by whole segments, not by characters. The mount name has six letters and
    // STRASSE has seven, so cutting the path at the mount's length would leave "E\b.mp3" instead
    // of "b.mp3". Empty and "." segments are dropped, which makes the second case the mount
    // itself, while "Lively" and "Musi" only resemble mount names and fall to the next shallower
    // match.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"\\MUSIC\\jazz\\LIVE\\a.mp3", jazz.str() + "/a.mp3"},
        {u"\\Music\\\\Jazz\\.\\Live", jazz.str()},
        {u"\\Music\\Jazz\\Lively", music.str() + "/Jazz/Lively"},
        {u"\\Music\\Jazz", music.str() + "/Jazz"},
        {u"\\STRASSE\\b.mp3", street.str() + "/b.mp3"},
        {u"\\Strass\\b.mp3", dev + "/Strass/b.mp3"},
        {u"\\Musi", dev + "/Musi"},
    };
    for (const auto& [device, expected] : cases) {
        std::string host;
        EXPECT_TRUE(vfs.ToHostPath(device, &host));
        EXPECT_EQ(host, expected);
    }
}

// A walk that opens each folder from its parent lands where the paths resolve: in a
// mount lying below a walked folder (not in the host folder it hides), and relative to
// the open folder below the deepest mount.
TEST_F(DeviceFileSystemTest, FoldersOpenedFromTheirParentsFollowTheMounts) {
    test::TempDir live;
    fs::create_directories(music.path() / "Jazz/Live");
    // Lies in the host folder that the second mount covers. It would turn up in the listing if the
    // walk opened "Live" from its host parent instead of through the mount.
    std::FILE* hidden = std::fopen((music.path() / "Jazz/Live/hidden.mp3").c_str(), "w");
    ASSERT_NE(hidden, nullptr);
    std::fclose(hidden);
    fs::create_directories(live.path() / "Set 1/Encore");
    live.Write("Set 1/Encore/deep.mp3", "x");
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    options.mounts = {{u"\\Music", music.str()}, {u"\\Music\\Jazz\\Live", live.str()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    vfs.Configure(options, &err);
    // Sorts the names because a directory listing has no promised order.
    const auto names = [](DeviceFolder& folder) {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(folder.Enumerate(&entries));
        std::vector<std::u16string> out;
        for (const auto& e : entries) out.push_back(e.name);
        std::sort(out.begin(), out.end());
        return out;
    };
    DeviceFolder top = vfs.OpenFolder(u"\\");
    DeviceFolder musicFolder = top.OpenFolder(u"Music");
    DeviceFolder jazz = musicFolder.OpenFolder(u"Jazz");
    // The step that crosses into the other mount: the parent is open on the music tree, the result
    // must be on the live tree.
    DeviceFolder mounted = jazz.OpenFolder(u"Live");
    EXPECT_EQ(names(mounted), std::vector<std::u16string>{u"Set 1"});
    DeviceFolder set = mounted.OpenFolder(u"Set 1");
    // No mount lies deeper than this, so these folders can be opened relative to their parent.
    DeviceFolder encore = set.OpenFolder(u"Encore");
    EXPECT_EQ(names(encore), std::vector<std::u16string>{u"deep.mp3"});
    std::vector<DirEntry> byPath;
    ASSERT_TRUE(vfs.Enumerate(u"\\Music\\Jazz\\Live\\Set 1\\Encore", &byPath));
    EXPECT_EQ(byPath.size(), 1u);
    // A folder that cannot be opened comes back as an object that is not open, both for a missing
    // name and for a path above the root.
    EXPECT_FALSE(encore.OpenFolder(u"missing").IsOpen());
    EXPECT_FALSE(vfs.OpenFolder(u"\\..").IsOpen());
}

TEST_F(DeviceFileSystemTest, CreatesTheDefaultFoldersAndReportsMissingMounts) {
    // Nothing here creates these folders; they come from the Configure call in SetUp.
    for (auto f : {u"\\My Documents", u"\\Playlists", u"\\Application Data", u"\\Windows\\Rings"}) {
        EXPECT_TRUE(vfs.IsFolder(f));
    }
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    options.mounts = {{u"\\Gone", (root.path() / "missing").string()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    // A missing mount folder is reported by name and makes the result false, yet the rest of the
    // layout still takes effect, as the mapping below shows.
    EXPECT_FALSE(vfs.Configure(options, &err));
    EXPECT_NE(err.find("missing"), std::string::npos);
    std::string host;
    EXPECT_TRUE(vfs.ToHostPath(u"\\Gone\\x", &host));  // falls through to the device root
    EXPECT_EQ(host, options.deviceRoot + "/Gone/x");
}

TEST_F(DeviceFileSystemTest, FileOperations) {
    {
        DeviceFile f = vfs.Open(u"\\My Documents\\a.txt", OpenMode::CreateAlways);
        ASSERT_TRUE(f);
        EXPECT_EQ(f.Write("hello world", 11), 11);
        // Offset 6 is the "w" of "hello world", so a read with room for 8 bytes returns the 5 that
        // are left.
        EXPECT_EQ(f.Seek(6, SeekOrigin::Begin), 6);
        char buf[8] = {};
        EXPECT_EQ(f.Read(buf, sizeof buf), 5);
        EXPECT_EQ(std::string(buf, 5), "world");
        EXPECT_EQ(f.Size(), 11);
    }
    EXPECT_EQ(vfs.FileSize(u"\\My Documents\\a.txt"), 11);
    // -1 marks something that has no file size and differs from the 0 of an empty file.
    EXPECT_EQ(vfs.FileSize(u"\\My Documents"), -1);
    EXPECT_FALSE(vfs.Open(u"\\My Documents", OpenMode::Read));  // folders do not open as files
    // CreateNew insists on making the file, so an existing one is a failure.
    EXPECT_FALSE(vfs.Open(u"\\My Documents\\a.txt", OpenMode::CreateNew));

    // With true as the last argument an existing target makes the copy fail, which is why the same
    // call fails the second time.
    EXPECT_TRUE(vfs.Copy(u"\\My Documents\\a.txt", u"\\b.txt", true));
    EXPECT_FALSE(vfs.Copy(u"\\My Documents\\a.txt", u"\\b.txt", true));
    EXPECT_FALSE(vfs.Move(u"\\My Documents\\a.txt", u"\\b.txt"));  // never overwrites
    // The card lies in another temporary folder than the device root, so the move goes from one
    // host tree to another.
    EXPECT_TRUE(vfs.Move(u"\\b.txt", u"\\Storage Card\\b.txt"));   // to the card
    EXPECT_TRUE(vfs.Exists(u"\\Storage Card\\b.txt"));
    EXPECT_FALSE(vfs.Exists(u"\\b.txt"));
    ASSERT_TRUE(vfs.Copy(u"\\My Documents\\a.txt", u"\\My Documents\\c.txt", false));
    // Unlike Move, Replace accepts an existing target: c.txt takes the place of a.txt and its old
    // name disappears.
    EXPECT_TRUE(vfs.Replace(u"\\My Documents\\c.txt", u"\\My Documents\\a.txt"));
    EXPECT_FALSE(vfs.Exists(u"\\My Documents\\c.txt"));

    EXPECT_TRUE(vfs.CreateFolder(u"\\New"));
    // Creating a folder that is already there counts as success.
    EXPECT_TRUE(vfs.CreateFolder(u"\\New"));
    EXPECT_TRUE(vfs.RemoveFolder(u"\\New"));
    EXPECT_FALSE(vfs.DeleteFile(u"\\My Documents"));
}

TEST_F(DeviceFileSystemTest, EnumerationSkipsLoopsAndShowsMountsAndCardsAtTheRoot) {
    const fs::path docs = root.path() / "dev" / "My Documents";
    fs::create_directories(docs / "sub");
    // A link back to a folder above it would make a recursive walk endless. The link to "/"
    // further down is the same case, since the root contains this folder too.
    fs::create_directory_symlink(docs, docs / "sub" / "loop");
    fs::create_symlink(docs / "nowhere", docs / "dangling");
    fs::create_directory_symlink("/", docs / "sub" / "machine");
    ASSERT_EQ(::mkfifo((docs / "sub" / "pipe.mp3").c_str(), 0600), 0);
    std::vector<DirEntry> entries;
    // All three entries of sub are left out: two links to folders that contain it, and a pipe,
    // which is not a regular file.
    ASSERT_TRUE(vfs.Enumerate(u"\\My Documents\\sub", &entries));
    EXPECT_TRUE(entries.empty());

    ASSERT_TRUE(vfs.Enumerate(u"\\", &entries));
    auto has = [&](std::u16string n) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const DirEntry& e) { return e.name == n && e.isFolder; });
    };
    // The host folder of the device root has no Music or Storage Card in it; the listing of "\"
    // has to add mounts and cards itself.
    EXPECT_TRUE(has(u"Music"));
    EXPECT_TRUE(has(u"Storage Card"));
    EXPECT_TRUE(has(u"My Documents"));
    EXPECT_FALSE(vfs.Enumerate(u"\\nope", &entries));
}

// A folder longer than one read of the kernel's list comes whole, with each file's
// size, at every Enumerate of one open folder; names no device path can hold are left out.
TEST_F(DeviceFileSystemTest, LargeFoldersEnumerateWholeEveryTime) {
    const fs::path big = root.path() / "dev" / "My Documents" / "big";
    fs::create_directories(big / "sub");
    // The padding makes the names 65 to 68 characters long, about 100 KB of names in all.
    const std::string pad(60, 'n');
    for (int i = 0; i < 1500; ++i) {
        std::FILE* f = std::fopen((big / (pad + std::to_string(i) + ".mp3")).c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Sizes cycle through 0, 1 and 2 bytes, so a size attached to the wrong entry is likely to
        // show.
        std::fwrite("abc", 1, i % 3, f);
        std::fclose(f);
    }
    // A backslash separates device path segments, and the byte 0xFF never occurs in UTF-8, so
    // neither name can be expressed as a device path.
    for (const char* odd : {"back\\slash.mp3", "bad\xff.mp3"}) {
        std::FILE* f = std::fopen((big / odd).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    DeviceFolder folder = vfs.OpenFolder(u"\\My Documents\\big");
    // The second pass goes through the same open folder, whose read position is at the end after
    // the first; without a rewind it would find nothing.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<DirEntry> entries;
        ASSERT_TRUE(folder.Enumerate(&entries));
        // 1500 files and the folder sub; the two odd names are not counted.
        ASSERT_EQ(entries.size(), 1501u) << pass;
        int files = 0;
        for (const DirEntry& e : entries) {
            if (e.isFolder) {
                EXPECT_EQ(e.name, u"sub");
                continue;
            }
            const std::string name = text::ToUtf8(e.name);
            // std::stoi stops at the dot, so "12.mp3" gives 12. The full name is then rebuilt from
            // that number and compared.
            const int i = std::stoi(name.substr(pad.size()));
            EXPECT_EQ(name, pad + std::to_string(i) + ".mp3");
            EXPECT_EQ(e.size, i % 3);
            ++files;
        }
        EXPECT_EQ(files, 1500);
    }
}

TEST_F(DeviceFileSystemTest, SpecialFilesNeitherOpenNorBlock) {
    const fs::path docs = root.path() / "dev" / "My Documents";
    ASSERT_EQ(::mkfifo((docs / "x.mp3").c_str(), 0600), 0);
    // Opening a pipe normally waits for the other end, so a mode that did not guard against this
    // would hang the test instead of failing it. The creating modes must not replace the pipe
    // either, which the last check confirms.
    for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::CreateAlways,
                          OpenMode::OpenAlways, OpenMode::CreateNew}) {
        EXPECT_FALSE(vfs.Open(u"\\My Documents\\x.mp3", mode)) << static_cast<int>(mode);
    }
    EXPECT_FALSE(vfs.Copy(u"\\My Documents\\x.mp3", u"\\y.mp3", false));
    // The refused copy must not leave an empty target behind.
    EXPECT_FALSE(vfs.Exists(u"\\y.mp3"));
    EXPECT_TRUE(fs::is_fifo(docs / "x.mp3"));
}

// Into a folder beside the source and, where the system has one, into memory (another
// file system, which copy_file_range refuses).
TEST(DeviceFileCopy, CopiesARangeToTheFilesPositionInsideTheKernel) {
    test::TempDir disk;
    disk.Write("in.bin", "0123456789");
    std::vector<fs::path> places = {disk.path()};
    if (fs::is_directory("/dev/shm")) places.push_back("/dev/shm");
    for (const fs::path& place : places) {
        SCOPED_TRACE(place);
        // The process id keeps test runs that happen at the same time from sharing a file in
        // /dev/shm.
        const fs::path outPath = place / ("melodeck-copy-" + std::to_string(::getpid()));
        DeviceFile in(::open((disk.path() / "in.bin").c_str(), O_RDONLY));
        DeviceFile out(::open(outPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600));
        ASSERT_TRUE(in && out);
        // Moves the source off its start so that the later Tell can show that CopyFrom reads at
        // the given offset and leaves this position alone.
        ASSERT_EQ(in.Seek(1, SeekOrigin::Begin), 1);
        EXPECT_EQ(out.Write("ab", 2), 2);
        // Offset 3 and length 4 take "3456" and put it at the output's own position, behind "ab".
        // After "z", offset 8 gives the last two bytes, "89", and offset 10 is the end of the
        // source and gives 0. The file then reads "ab3456z89".
        EXPECT_EQ(out.CopyFrom(in, 3, 4), 4);
        EXPECT_EQ(out.Write("z", 1), 1);
        EXPECT_EQ(out.CopyFrom(in, 8, 5), 2);  // the source ends first
        EXPECT_EQ(out.CopyFrom(in, 10, 1), 0);
        EXPECT_EQ(in.Tell(), 1);
        char back[16] = {};
        ASSERT_EQ(out.Seek(0, SeekOrigin::Begin), 0);
        // Read runs before the string is built, because arguments are evaluated before the
        // constructor; its result is also the string's length.
        EXPECT_EQ(std::string(back, out.Read(back, sizeof back)), "ab3456z89");
        fs::remove(outPath);
    }
    // A destination the kernel will not copy into (opened to append): nothing is copied
    // and the caller writes the bytes itself.
    DeviceFile in(::open((disk.path() / "in.bin").c_str(), O_RDONLY));
    DeviceFile appending(
        ::open((disk.path() / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600));
    EXPECT_EQ(appending.CopyFrom(in, 0, 4), 0);
    // A file that is not open copies nothing and returns 0, the same answer as a refused copy.
    EXPECT_EQ(DeviceFile().CopyFrom(in, 0, 4), 0);
}

TEST_F(DeviceFileSystemTest, SameFileComparesWhatPathsResolveTo) {
    vfs.Open(u"\\My Documents\\a.mp3", OpenMode::CreateAlways);
    vfs.Open(u"\\My Documents\\b.mp3", OpenMode::CreateAlways);
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    // Mounts a folder that is also reachable through the device root, so one host file has two
    // device paths.
    options.mounts = {{u"\\Alias", (root.path() / "dev" / "My Documents").string()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    vfs.Configure(options, &err);
    EXPECT_TRUE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\Windows\\..\\My Documents\\a.mp3"));
    EXPECT_TRUE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\Alias\\a.mp3"));
    EXPECT_FALSE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\My Documents\\b.mp3"));
    // A path that leads to no file is not the same as any existing one.
    EXPECT_FALSE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\My Documents\\none.mp3"));
}

// Runs Configure once on a root it has to create and once on an existing root whose data folder is
// open to others.
TEST(DeviceFileSystemFolders, CreatedFoldersArePrivateAndTheDataFolderIsMadeSo) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "old" / "Application Data");
    // Sets the mode explicitly, since create_directories applies the process's umask.
    fs::permissions(dir.path() / "old" / "Application Data", fs::perms(0755));
    for (const std::string root : {"new/dev", "old"}) {
        SCOPED_TRACE(root);
        DeviceFileSystem vfs;
        DeviceLayoutOptions options;
        options.deviceRoot = (dir.path() / root).string();
        options.configFile = (dir.path() / "none.conf").string();
        std::string err;
        vfs.Configure(options, &err);
        for (const fs::path& folder : {dir.path() / root, dir.path() / root / "Application Data"}) {
            if (root == "old" && folder == dir.path() / root) continue;  // not made here
            // owner_all is 0700. For "old" this means that the existing 0755 data folder was
            // tightened.
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
        }
    }
    // The parent "new" did not exist either, so it was created on the way and must be just as
    // private.
    EXPECT_EQ(fs::status(dir.path() / "new").permissions(), fs::perms::owner_all);
}

// A card folder whose name is taken by a device folder is left out of the list, and the path keeps
// leading to the device root.
TEST_F(DeviceFileSystemTest, CardsNamedLikeDeviceFoldersAreNotShown) {
    fs::create_directories(cards.path() / "My Documents");
    fs::create_directories(cards.path() / "SD2");
    // The card folders were added after SetUp had configured the file system, so the list has to
    // be read from the host at this call.
    auto list = vfs.Cards();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, u"SD2");
    EXPECT_EQ(list[1].devicePath, u"\\Storage Card");
    std::string host;
    ASSERT_TRUE(vfs.ToHostPath(u"\\My Documents", &host));
    EXPECT_EQ(host, (root.path() / "dev" / "My Documents").string());
}

TEST(DeviceLayoutOptions, ParseOptionsTakesItsOwnArguments) {
    // Strings rather than literals, because argv needs writable characters.
    std::string a0 = "melodeck", a1 = "--device-root", a2 = "/d", a3 = "minimize",
                a4 = "--mount=\\Music=/m", a5 = "--cards-dir", a6 = "/c";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(),
                    a4.data(), a5.data(), a6.data(), nullptr};
    int argc = 7;
    DeviceLayoutOptions o;
    std::string err;
    ASSERT_TRUE(DeviceFileSystem::ParseOptions(argc, argv, &o, &err)) << err;
    // Recognised options are taken out together with their values, in both the "--name value" and
    // the "--name=value" form. Of seven arguments five go, and the program name and "minimize"
    // move together at the front.
    EXPECT_EQ(argc, 2);
    EXPECT_EQ(std::string(argv[1]), "minimize");
    EXPECT_EQ(o.deviceRoot, "/d");
    ASSERT_EQ(o.mounts.size(), 1u);
    EXPECT_EQ(o.mounts[0].devicePath, u"\\Music");
    EXPECT_EQ(o.mounts[0].hostPath, "/m");
    EXPECT_EQ(o.cardsDirs, std::vector<std::string>{"/c"});

    // A mount needs "=" between its device path and its host path; this one has none.
    std::string b1 = "--mount", b2 = "nohost";
    char* bad[] = {a0.data(), b1.data(), b2.data(), nullptr};
    // Set again because the first call reduced it to 2.
    argc = 3;
    EXPECT_FALSE(DeviceFileSystem::ParseOptions(argc, bad, &o, &err));
}

// The file supplies a mount and a cards folder that the options leave open, while both name a
// device root.
TEST(DeviceLayoutOptions, ConfigFileIsReadAndOptionsWin) {
    test::TempDir dir;
    // A mount counts only if its host folder exists.
    fs::create_directories(dir.path() / "m");
    dir.Write("device.conf", "# layout\ndevice-root = " + dir.str() +
                                 "/a\nmount = \\Songs=" + dir.str() +
                                 "/m\ncards-dir = " + dir.str() + "/cards\nbogus line\n");
    DeviceLayoutOptions o;
    o.configFile = (dir.path() / "device.conf").string();
    o.deviceRoot = dir.str() + "/b";
    DeviceFileSystem vfs;
    std::string err;
    EXPECT_FALSE(vfs.Configure(o, &err));  // the bogus line is reported
    // The comment is the first line of the file and counts too, which makes the bogus line the
    // fifth.
    EXPECT_NE(err.find(":5:"), std::string::npos) << err;
    std::string host;
    ASSERT_TRUE(vfs.ToHostPath(u"\\Songs\\x", &host));
    EXPECT_EQ(host, dir.str() + "/m/x");
    ASSERT_TRUE(vfs.ToHostPath(u"\\x", &host));
    // The root is /b from the options, not /a from the file.
    EXPECT_EQ(host, dir.str() + "/b/x");
    EXPECT_EQ(vfs.CardsDirs(), std::vector<std::string>{dir.str() + "/cards"});
}

}  // namespace
}  // namespace melodeck
