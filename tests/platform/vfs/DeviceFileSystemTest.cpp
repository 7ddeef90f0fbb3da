/*
 * Checks how device paths with backslashes are mapped to host files and back, and what the file
 * operations on them do. Configure sets the layout: a device root, mounts laid over it and folders
 * whose subfolders appear as cards. Paths, open folders and open files must then agree on that
 * layout, also for host names that are not UTF-8 and for special files. The fixture configures one
 * layout on temporary folders, and tests that need another call Configure again. The last tests
 * cover the name mapping, the options and the config file on their own.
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
#include "platform/vfs/DeviceName.h"

namespace melodeck {
namespace {

namespace fs = std::filesystem;

// The device root, the music mount and the cards folder are separate temporary folders, so a host
// path tells which of them an answer came from.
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
        vfs.Configure(options, &err);  // the missing config file is reported, nothing else
        EXPECT_NE(err.find("none.conf"), std::string::npos) << err;
    }

    test::TempDir root, music, cards;
    DeviceFileSystem vfs;
};

TEST_F(DeviceFileSystemTest, MapsDevicePathsByLongestPrefix) {
    const std::string dev = (root.path() / "dev").string();
    // The dots are resolved within the device path: \a\..\b becomes \b, while a path that climbs
    // above the root is refused and not cut short at it. A relative path, an empty one and a name
    // holding a slash are refused too.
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
        const bool ok = vfs.ToHostPath(c.device, &host);
        EXPECT_EQ(ok, !c.host.empty()) << c.host;
        if (ok) {
            EXPECT_EQ(host, c.host);
        }
    }
}

// Host paths back to device paths: by the closest mount or card, names as enumeration
// gives them, and only where the device path leads back to the same host file.
TEST_F(DeviceFileSystemTest, MapsHostPathsBackToDevicePaths) {
    fs::create_directories(cards.path() / "My Documents");  // a card hidden by the folder
    const std::string dev = (root.path() / "dev").string();
    // A byte that is no text becomes U+F700 plus the byte: 0xE9 gives U+F7E9. A backslash, 0x5C,
    // gives U+F75C, as it would otherwise split the device name. The last path is built with its
    // length, because the zero byte inside would end a plain literal.
    const struct {
        std::string host;
        std::u16string device;  // empty: not on the device
    } cases[] = {
        {dev, u"\\"},
        {dev + "/My Documents/a.mp3", u"\\My Documents\\a.mp3"},
        {dev + "/caf\xE9/AC\\DC.mp3", u"\\caf\uF7E9\\AC\uF75CDC.mp3"},
        {music.str() + "/Jazz/b.mp3", u"\\Music\\Jazz\\b.mp3"},
        {music.str() + "//Jazz/../x/./y.mp3", u"\\Music\\x\\y.mp3"},
        {music.str() + "/../" + music.path().filename().string() + "/z", u"\\Music\\z"},
        {cards.str() + "/Storage Card/c.mp3", u"\\Storage Card\\c.mp3"},
        {dev + "/Music/hidden.mp3", u""},  // the \Music mount lies over it
        {cards.str() + "/My Documents/a.mp3", u""},
        {cards.str() + "/loose.mp3", u""},  // no card: a file of the cards folder
        {root.str() + "/elsewhere.mp3", u""},
        {"relative/a.mp3", u""},
        {std::string("/a\0b", 4), u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        std::u16string device;
        // device is new in each round, so the next check also shows that a refusal leaves it
        // empty.
        EXPECT_EQ(vfs.ToDevicePath(c.host, &device), !c.device.empty());
        EXPECT_EQ(device, c.device);
    }
}

// Nested mounts and names whose case folding changes their length: the deepest mount
// whose every segment matches ignoring case wins, whatever order the mounts came in.
TEST_F(DeviceFileSystemTest, NestedMountsMatchSegmentsIgnoringCase) {
    test::TempDir jazz, street;
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    // The deepest mount comes before the one around it, so a search that lets the last match win
    // would give \Music.
    options.mounts = {{u"\\Music\\Jazz\\Live", jazz.str()},
                      {u"\\Music", music.str()},
                      {u"\\Stra\u00dfe\\", street.str()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    vfs.Configure(options, &err);
    const std::string dev = options.deviceRoot;
    // The sharp s folds to two letters, so the mount's name and STRASSE match with different
    // lengths, and comparing only as many characters as the mount has would fail. Empty segments
    // and single dots drop out. Lively and Musi share just their first letters with a mount's name
    // and do not match it.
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
    // Lies in the host folder that the \Music\Jazz\Live mount covers. Seeing this name below would
    // mean that the walk went on in the host folder instead of the mount.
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
    // Sorted, because a folder gives its entries in no promised order.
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
    // The parent is an ordinary folder of the music mount, but this step crosses into the deeper
    // mount; from there on, folders open below the new host folder.
    DeviceFolder mounted = jazz.OpenFolder(u"Live");
    EXPECT_EQ(names(mounted), std::vector<std::u16string>{u"Set 1"});
    DeviceFolder set = mounted.OpenFolder(u"Set 1");
    DeviceFolder encore = set.OpenFolder(u"Encore");
    EXPECT_EQ(names(encore), std::vector<std::u16string>{u"deep.mp3"});
    std::vector<DirEntry> byPath;
    ASSERT_TRUE(vfs.Enumerate(u"\\Music\\Jazz\\Live\\Set 1\\Encore", &byPath));
    EXPECT_EQ(byPath.size(), 1u);
    // A missing child and a path above the root both give a folder that is not open.
    EXPECT_FALSE(encore.OpenFolder(u"missing").IsOpen());
    EXPECT_FALSE(vfs.OpenFolder(u"\\..").IsOpen());
}

TEST_F(DeviceFileSystemTest, CreatesTheDefaultFoldersAndReportsMissingMounts) {
    // Configure made these in SetUp below a device root that did not exist before.
    for (auto f : {u"\\My Documents", u"\\Playlists", u"\\Application Data", u"\\Windows\\Rings"}) {
        EXPECT_TRUE(vfs.IsFolder(f));
    }
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    options.mounts = {{u"\\Gone", (root.path() / "missing").string()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    // Configure returns false but still applies the rest of the layout, as the lookup below shows.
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
        EXPECT_EQ(f.Seek(6, SeekOrigin::Begin), 6);
        char buf[8] = {};
        // Eight bytes are asked for, but from position 6 only five of the eleven are left; a short
        // read is no error.
        EXPECT_EQ(f.Read(buf, sizeof buf), 5);
        EXPECT_EQ(std::string(buf, 5), "world");
        EXPECT_EQ(f.Size(), 11);
    }
    EXPECT_EQ(vfs.FileSize(u"\\My Documents\\a.txt"), 11);
    EXPECT_EQ(vfs.FileSize(u"\\My Documents"), -1);
    EXPECT_FALSE(vfs.Open(u"\\My Documents", OpenMode::Read));  // folders do not open as files
    EXPECT_FALSE(vfs.Open(u"\\My Documents\\a.txt", OpenMode::CreateNew));

    // The last argument forbids overwriting: the first copy makes b.txt, the second finds it there
    // and fails.
    EXPECT_TRUE(vfs.Copy(u"\\My Documents\\a.txt", u"\\b.txt", true));
    EXPECT_FALSE(vfs.Copy(u"\\My Documents\\a.txt", u"\\b.txt", true));
    EXPECT_FALSE(vfs.Move(u"\\My Documents\\a.txt", u"\\b.txt"));  // never overwrites
    EXPECT_TRUE(vfs.Move(u"\\b.txt", u"\\Storage Card\\b.txt"));   // to the card
    EXPECT_TRUE(vfs.Exists(u"\\Storage Card\\b.txt"));
    EXPECT_FALSE(vfs.Exists(u"\\b.txt"));
    ASSERT_TRUE(vfs.Copy(u"\\My Documents\\a.txt", u"\\My Documents\\c.txt", false));
    // Unlike Move, Replace may take the place of an existing file: c.txt goes over a.txt and is
    // gone under its old name.
    EXPECT_TRUE(vfs.Replace(u"\\My Documents\\c.txt", u"\\My Documents\\a.txt"));
    EXPECT_FALSE(vfs.Exists(u"\\My Documents\\c.txt"));

    EXPECT_TRUE(vfs.CreateFolder(u"\\New"));
    // Making a folder that is already there succeeds.
    EXPECT_TRUE(vfs.CreateFolder(u"\\New"));
    EXPECT_TRUE(vfs.RemoveFolder(u"\\New"));
    EXPECT_FALSE(vfs.DeleteFile(u"\\My Documents"));
}

TEST_F(DeviceFileSystemTest, EnumerationSkipsLoopsAndShowsMountsAndCardsAtTheRoot) {
    const fs::path docs = root.path() / "dev" / "My Documents";
    fs::create_directories(docs / "sub");
    // Leads back to the folder above, so a walk that followed it would never end.
    fs::create_directory_symlink(docs, docs / "sub" / "loop");
    fs::create_symlink(docs / "nowhere", docs / "dangling");
    // Would bring the whole host file system into the device, this folder included.
    fs::create_directory_symlink("/", docs / "sub" / "machine");
    ASSERT_EQ(::mkfifo((docs / "sub" / "pipe.mp3").c_str(), 0600), 0);
    std::vector<DirEntry> entries;
    ASSERT_TRUE(vfs.Enumerate(u"\\My Documents\\sub", &entries));
    EXPECT_TRUE(entries.empty());

    ASSERT_TRUE(vfs.Enumerate(u"\\", &entries));
    auto has = [&](std::u16string n) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const DirEntry& e) { return e.name == n && e.isFolder; });
    };
    EXPECT_TRUE(has(u"Music"));
    EXPECT_TRUE(has(u"Storage Card"));
    EXPECT_TRUE(has(u"My Documents"));
    // A missing folder fails, while the one above with nothing to show succeeded with an empty
    // list.
    EXPECT_FALSE(vfs.Enumerate(u"\\nope", &entries));
}

// A folder longer than one read of the kernel's list comes whole, with each file's
// size, at every Enumerate of one open folder.
TEST_F(DeviceFileSystemTest, LargeFoldersEnumerateWholeEveryTime) {
    const fs::path big = root.path() / "dev" / "My Documents" / "big";
    fs::create_directories(big / "sub");
    // Long names fill the kernel's buffer sooner: 1500 of them with over 60 bytes each come to
    // more than 90,000 bytes.
    const std::string pad(60, 'n');
    for (int i = 0; i < 1500; ++i) {
        std::FILE* f = std::fopen((big / (pad + std::to_string(i) + ".mp3")).c_str(), "w");
        ASSERT_NE(f, nullptr);
        // The size follows from the number in the name: file 17 gets 17 % 3 = 2 bytes. The check
        // below works it out again from the listed name.
        std::fwrite("abc", 1, i % 3, f);
        std::fclose(f);
    }
    DeviceFolder folder = vfs.OpenFolder(u"\\My Documents\\big");
    // The first pass leaves the open folder read to its end, so the second finds nothing unless
    // Enumerate goes back to the start.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<DirEntry> entries;
        ASSERT_TRUE(folder.Enumerate(&entries));
        ASSERT_EQ(entries.size(), 1501u) << pass;
        int files = 0;
        for (const DirEntry& e : entries) {
            if (e.isFolder) {
                EXPECT_EQ(e.name, u"sub");
                continue;
            }
            const std::string name = text::ToUtf8(e.name);
            // stoi stops at the dot, so "17.mp3" gives 17.
            const int i = std::stoi(name.substr(pad.size()));
            EXPECT_EQ(name, pad + std::to_string(i) + ".mp3");
            EXPECT_EQ(e.size, i % 3);
            ++files;
        }
        EXPECT_EQ(files, 1500);
    }
}

// Host names that are not plain text (not UTF-8, or holding "\\") are files a user sees
// in a file manager: listed under names that lead back to them, and opened, created and
// walked by those names, in folders and on cards alike.
TEST_F(DeviceFileSystemTest, NamesThatAreNotPlainTextAreListedAndReached) {
    const struct {
        std::string host;
        std::u16string device;
    } names[] = {
        {"caf\xE9.mp3", u"caf\uF7E9.mp3"},
        {"AC\\DC - Back.mp3", u"AC\uF75CDC - Back.mp3"},
        {"Caf\xC3\xA9.mp3", u"Caf\u00E9.mp3"},  // plain text, as ever
    };
    // Each file holds its own host name, so its size and content show below that the right file
    // was reached.
    for (const auto& n : names) root.Write("dev/My Documents/" + n.host, n.host);
    root.Write("dev/My Documents/Alb\xFCm/x.mp3", "in");
    fs::create_directories(cards.path() / "Karte \xE9");

    std::vector<DirEntry> entries;
    ASSERT_TRUE(vfs.Enumerate(u"\\My Documents", &entries));
    auto listed = [&](const std::u16string& name, bool folder) {
        return std::any_of(entries.begin(), entries.end(), [&](const DirEntry& e) {
            return e.name == name && e.isFolder == folder;
        });
    };
    DeviceFolder docs = vfs.OpenFolder(u"\\My Documents");
    for (const auto& n : names) {
        SCOPED_TRACE(n.host);
        EXPECT_TRUE(listed(n.device, false));
        const std::u16string path = u"\\My Documents\\" + n.device;
        std::string host;
        ASSERT_TRUE(vfs.ToHostPath(path, &host));
        EXPECT_EQ(host, root.str() + "/dev/My Documents/" + n.host);
        EXPECT_EQ(vfs.FileSize(path), static_cast<int64_t>(n.host.size()));
        char buffer[32] = {};
        EXPECT_EQ(docs.OpenFile(n.device).Read(buffer, sizeof buffer),
                  static_cast<int64_t>(n.host.size()));
        // The buffer starts zeroed and is longer than any of the names, so the text ends at the
        // first zero byte.
        EXPECT_EQ(std::string(buffer), n.host);
    }
    EXPECT_TRUE(listed(u"Alb\uF7FCm", true));
    ASSERT_TRUE(docs.OpenFolder(u"Alb\uF7FCm").Enumerate(&entries));
    // The vector still held the listing of \My Documents, so one entry means that Enumerate
    // replaced it.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, u"x.mp3");
    EXPECT_TRUE(vfs.Open(u"\\My Documents\\Alb\uF7FCm\\x.mp3", OpenMode::Read));

    // Made by such a name, the host file has the bytes the name leads back to.
    EXPECT_TRUE(vfs.Open(u"\\My Documents\\new \uF7E9\uF75C.m3u", OpenMode::CreateAlways));
    // U+F7E9 and U+F75C turn back into the bytes 0xE9 and 0x5C.
    EXPECT_TRUE(fs::exists(root.path() / "dev/My Documents/new \xE9\\.m3u"));

    const std::vector<StorageCard> present = vfs.Cards();
    ASSERT_TRUE(std::any_of(present.begin(), present.end(),
                            [](const StorageCard& c) { return c.name == u"Karte \uF7E9"; }));
    EXPECT_TRUE(vfs.IsFolder(u"\\Karte \uF7E9"));
}

// Only regular files open, to read or to write, by path or from an open folder: a FIFO
// (which would keep an open waiting for a writer), a folder and a device node named like
// a song are refused at once, through links too; a link to a song opens the song.
TEST_F(DeviceFileSystemTest, SpecialFilesNeitherOpenNorBlock) {
    const fs::path docs = root.path() / "dev" / "My Documents";
    ASSERT_EQ(::mkfifo((docs / "x.mp3").c_str(), 0600), 0);
    fs::create_directory(docs / "folder.mp3");
    // A device node reached through a link, since making one takes privileges.
    fs::create_symlink("/dev/null", docs / "device.mp3");
    fs::create_symlink(docs / "x.mp3", docs / "linked pipe.mp3");
    root.Write("dev/My Documents/song.mp3", "ID3");
    fs::create_symlink(docs / "song.mp3", docs / "linked song.mp3");
    const DeviceFolder folder = vfs.OpenFolder(u"\\My Documents");
    for (const std::u16string_view name :
         {u"x.mp3", u"folder.mp3", u"device.mp3", u"linked pipe.mp3"}) {
        SCOPED_TRACE(text::ToUtf8(name));
        const std::u16string path = u"\\My Documents\\" + std::u16string(name);
        // The modes that create are tried too: they must neither replace what is there nor write
        // into it.
        for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::CreateAlways,
                              OpenMode::OpenAlways, OpenMode::CreateNew}) {
            EXPECT_FALSE(vfs.Open(path, mode)) << static_cast<int>(mode);
        }
        EXPECT_FALSE(folder.OpenFile(name));
        EXPECT_FALSE(vfs.Copy(path, u"\\y.mp3", false));
        EXPECT_FALSE(vfs.Exists(u"\\y.mp3"));
    }
    EXPECT_TRUE(fs::is_fifo(docs / "x.mp3"));
    EXPECT_TRUE(fs::is_directory(docs / "folder.mp3"));
    DeviceFile songs[] = {vfs.Open(u"\\My Documents\\linked song.mp3", OpenMode::Read),
                          folder.OpenFile(u"linked song.mp3")};
    for (DeviceFile& song : songs) {
        char bytes[8] = {};
        EXPECT_EQ(song.Read(bytes, sizeof bytes), 3);
        EXPECT_EQ(song.OpenedSize(), 3);
    }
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
        // /dev/shm is shared by all processes, so the process id keeps runs at the same time
        // apart.
        const fs::path outPath = place / ("melodeck-copy-" + std::to_string(::getpid()));
        DeviceFile in(::open((disk.path() / "in.bin").c_str(), O_RDONLY));
        DeviceFile out(::open(outPath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600));
        ASSERT_TRUE(in && out);
        // Moved off the start on purpose: CopyFrom takes its own offset into the source and must
        // leave this position at 1, as Tell shows below.
        ASSERT_EQ(in.Seek(1, SeekOrigin::Begin), 1);
        EXPECT_EQ(out.Write("ab", 2), 2);
        // Copies bytes 3 to 6, "3456", after "ab" and moves the position of out, so the z lands
        // behind them. From 8 only "89" is left of the five bytes asked for, and from 10 nothing.
        // The file then reads "ab3456z89".
        EXPECT_EQ(out.CopyFrom(in, 3, 4), 4);
        EXPECT_EQ(out.Write("z", 1), 1);
        EXPECT_EQ(out.CopyFrom(in, 8, 5), 2);  // the source ends first
        EXPECT_EQ(out.CopyFrom(in, 10, 1), 0);
        EXPECT_EQ(in.Tell(), 1);
        char back[16] = {};
        ASSERT_EQ(out.Seek(0, SeekOrigin::Begin), 0);
        EXPECT_EQ(std::string(back, out.Read(back, sizeof back)), "ab3456z89");
        fs::remove(outPath);
    }
    // A destination the kernel will not copy into (opened to append): nothing is copied
    // and the caller writes the bytes itself.
    DeviceFile in(::open((disk.path() / "in.bin").c_str(), O_RDONLY));
    DeviceFile appending(
        ::open((disk.path() / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600));
    // Zero bytes copied is the whole answer here; a file that is not open gives the same.
    EXPECT_EQ(appending.CopyFrom(in, 0, 4), 0);
    EXPECT_EQ(DeviceFile().CopyFrom(in, 0, 4), 0);
}

TEST_F(DeviceFileSystemTest, SameFileComparesWhatPathsResolveTo) {
    // Both files are empty, so equal content cannot be what makes two paths the same file.
    vfs.Open(u"\\My Documents\\a.mp3", OpenMode::CreateAlways);
    vfs.Open(u"\\My Documents\\b.mp3", OpenMode::CreateAlways);
    DeviceLayoutOptions options;
    options.deviceRoot = (root.path() / "dev").string();
    // A second way to the same host folder: the device paths differ, the files do not.
    options.mounts = {{u"\\Alias", (root.path() / "dev" / "My Documents").string()}};
    options.configFile = (root.path() / "none.conf").string();
    std::string err;
    vfs.Configure(options, &err);
    EXPECT_TRUE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\Windows\\..\\My Documents\\a.mp3"));
    EXPECT_TRUE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\Alias\\a.mp3"));
    EXPECT_FALSE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\My Documents\\b.mp3"));
    EXPECT_FALSE(vfs.SameFile(u"\\My Documents\\a.mp3", u"\\My Documents\\none.mp3"));
}

TEST(DeviceFileSystemFolders, CreatedFoldersArePrivateAndTheDataFolderIsMadeSo) {
    test::TempDir dir;
    fs::create_directories(dir.path() / "old" / "Application Data");
    // Readable by others at first; Configure has to tighten it although it did not make it.
    fs::permissions(dir.path() / "old" / "Application Data", fs::perms(0755));
    // In the first layout neither new nor dev exists, so Configure makes both levels; in the
    // second the root is there already and only its data folder is checked.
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
            EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
        }
    }
    // The folder made on the way to the root is private as well.
    EXPECT_EQ(fs::status(dir.path() / "new").permissions(), fs::perms::owner_all);
}

TEST_F(DeviceFileSystemTest, CardsNamedLikeDeviceFoldersAreNotShown) {
    fs::create_directories(cards.path() / "My Documents");
    // Made after Configure and still listed, as cards can come and go while the program runs.
    fs::create_directories(cards.path() / "SD2");
    auto list = vfs.Cards();
    // The card that shares its name with a device folder is left out; the others come in name
    // order.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, u"SD2");
    EXPECT_EQ(list[1].devicePath, u"\\Storage Card");
    std::string host;
    ASSERT_TRUE(vfs.ToHostPath(u"\\My Documents", &host));
    EXPECT_EQ(host, (root.path() / "dev" / "My Documents").string());
}

// Host bytes and device names, both ways: plain text stays as it is, every other byte
// is one escape, and every name comes back to its bytes.
TEST(DeviceName, MapsHostBytesBothWays) {
    // host and device must turn into each other exactly; readable takes escaped bytes as
    // windows-1252, so 0x93 is a curly quote. The bytes EF 9F A9 are valid UTF-8 for U+F7E9, which
    // is also the escape for the byte 0xE9; escaping all three keeps the two names apart. U+F701
    // is left as it is.
    const struct {
        std::string host;
        std::u16string device;
        std::u16string readable;
    } cases[] = {
        {"song.mp3", u"song.mp3", u"song.mp3"},
        {"Caf\xC3\xA9 \xF0\x9F\x8E\xB5.mp3", u"Caf\u00E9 \U0001F3B5.mp3",
         u"Caf\u00E9 \U0001F3B5.mp3"},
        {"caf\xE9.mp3", u"caf\uF7E9.mp3", u"caf\u00E9.mp3"},
        {"AC\\DC", u"AC\uF75CDC", u"AC\\DC"},
        {"\x93Quoted\x94", u"\uF793Quoted\uF794", u"\u201CQuoted\u201D"},
        // Cut short, overlong, a surrogate, above U+10FFFF.
        {"a\xE2\x82", u"a\uF7E2\uF782", u"a\u00E2\u201A"},
        {"\xC0\xAF", u"\uF7C0\uF7AF", u"\u00C0\u00AF"},
        {"\xED\xA0\x80", u"\uF7ED\uF7A0\uF780", u"\u00ED\u00A0\u20AC"},
        {"\xF4\x90\x80\x80", u"\uF7F4\uF790\uF780\uF780", u"\u00F4\u0090\u20AC\u20AC"},
        // A name holding an escape character itself is escaped whole; other private-use
        // characters stay.
        {"\xEF\x9F\xA9", u"\uF7EF\uF79F\uF7A9", u"\u00EF\u0178\u00A9"},
        {"\xEF\x9C\x81", u"\uF701", u"\uF701"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(devicename::FromHost(c.host), c.device);
        EXPECT_EQ(devicename::ToHost(c.device), c.host);
        EXPECT_EQ(devicename::Readable(c.device), c.readable);
    }
}

TEST(DeviceLayoutOptions, ParseOptionsTakesItsOwnArguments) {
    // Strings of their own, because argv needs pointers to characters that may be written to.
    std::string a0 = "melodeck", a1 = "--device-root", a2 = "/d", a3 = "minimize",
                a4 = "--mount=\\Music=/m", a5 = "--cards-dir", a6 = "/c";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(),
                    a4.data(), a5.data(), a6.data(), nullptr};
    int argc = 7;
    DeviceLayoutOptions o;
    std::string err;
    ASSERT_TRUE(DeviceFileSystem::ParseOptions(argc, argv, &o, &err)) << err;
    // The options and their values are taken out of argv; the program name and "minimize" stay and
    // move together.
    EXPECT_EQ(argc, 2);
    EXPECT_EQ(std::string(argv[1]), "minimize");
    EXPECT_EQ(o.deviceRoot, "/d");
    ASSERT_EQ(o.mounts.size(), 1u);
    // The first equals sign ends the option's name, the second parts the device path from the host
    // path.
    EXPECT_EQ(o.mounts[0].devicePath, u"\\Music");
    EXPECT_EQ(o.mounts[0].hostPath, "/m");
    EXPECT_EQ(o.cardsDirs, std::vector<std::string>{"/c"});

    std::string b1 = "--mount", b2 = "nohost";
    // The value nohost has no equals sign and so names no host path.
    char* bad[] = {a0.data(), b1.data(), b2.data(), nullptr};
    argc = 3;
    EXPECT_FALSE(DeviceFileSystem::ParseOptions(argc, bad, &o, &err));
}

TEST(DeviceLayoutOptions, ConfigFileIsReadAndOptionsWin) {
    test::TempDir dir;
    // A mount needs an existing host folder; without it the mount would be dropped.
    fs::create_directories(dir.path() / "m");
    dir.Write("device.conf", "# layout\ndevice-root = " + dir.str() +
                                 "/a\nmount = \\Songs=" + dir.str() +
                                 "/m\ncards-dir = " + dir.str() + "/cards\nbogus line\n");
    DeviceLayoutOptions o;
    o.configFile = (dir.path() / "device.conf").string();
    // Stands for an option given on the command line; it has to win over the /a in the file.
    o.deviceRoot = dir.str() + "/b";
    DeviceFileSystem vfs;
    std::string err;
    EXPECT_FALSE(vfs.Configure(o, &err));  // the bogus line is reported
    // The bogus line is the fifth, counting the comment line first.
    EXPECT_NE(err.find(":5:"), std::string::npos) << err;
    std::string host;
    ASSERT_TRUE(vfs.ToHostPath(u"\\Songs\\x", &host));
    EXPECT_EQ(host, dir.str() + "/m/x");
    ASSERT_TRUE(vfs.ToHostPath(u"\\x", &host));
    EXPECT_EQ(host, dir.str() + "/b/x");
    // Taken from the file, as the options named none.
    EXPECT_EQ(vfs.CardsDirs(), std::vector<std::string>{dir.str() + "/cards"});
}

}  // namespace
}  // namespace melodeck
