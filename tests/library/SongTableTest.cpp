/*
 * Exercises SongTable against real files on a temporary device: what a scan takes in or leaves
 * out, what a rescan writes, and how renaming, removing, filtering and the list cache behave. A
 * scan test writes song files, runs FullScan, and then compares the stored paths, the value lists,
 * the volume's write count or the reader's read count. The fixture mounts one volume and hands it
 * to both the card set and the device's table. The final test needs no device and checks the cache
 * format on bytes in memory.
 */
#include "library/SongTable.h"

#include <sys/stat.h>

#include <filesystem>

#include "LibraryFixture.h"
#include "library/CacheFile.h"
#include "library/StorageCardSet.h"
#include "platform/propdb/PropVolume.h"

namespace melodeck::test {
namespace {

class SongTableTest : public LibraryFixture {
  protected:
    // The order matters: the base class configures the file system that ToHostPath needs, the
    // volume is mounted before the tables are built on it, and the card set exists before the
    // device's table takes a pointer to it.
    void SetUp() override {
        LibraryFixture::SetUp();
        std::string hostPath;
        ASSERT_TRUE(files_.ToHostPath(config_.VolumeFile(), &hostPath));
        ASSERT_TRUE(volume_.Mount(hostPath, nullptr));
        cards_set_ = std::make_unique<StorageCardSet>(files_, &volume_, &reader_, &config_);
        device_ =
            std::make_unique<SongTable>(files_, &volume_, &reader_, &config_, cards_set_.get());
        ASSERT_TRUE(device_->Open(u""));
    }
    // Returns the paths, which ListSongs delivers as the entries' values, sorted by code unit. The
    // result therefore says which songs match but nothing about the requested order. An entry
    // without a value shows up as "?" and fails the comparison.
    std::vector<std::u16string> Songs(SongTable& t, int order = 0, const ColumnFilters& f = {}) {
        KeyedList out;
        t.ListSongs(order, f, &out);
        std::vector<std::u16string> paths;
        for (const auto& e : out.Snapshot()) paths.push_back(e.value.value_or(u"?"));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Declared before the tables that hold pointers to it, so it is destroyed after them.
    propdb::PropVolume volume_;
    std::unique_ptr<StorageCardSet> cards_set_;
    std::unique_ptr<SongTable> device_;
};

// SetUp has already opened the table on an empty data folder, so this test only looks at what that
// left behind.
TEST_F(SongTableTest, FirstStartCreatesTheDatabaseWithItsSortOrders) {
    EXPECT_TRUE(std::filesystem::exists(root_ / "Application Data/Velmor/Melodeck/music.vol"));
    EXPECT_TRUE(volume_.DatabaseExists(u"device"));
    EXPECT_EQ(volume_.Properties(u"device").size(), 10u);
    const auto orders = volume_.SortOrders(u"device");
    ASSERT_EQ(orders.size(), 10u);
    EXPECT_EQ(orders[0].flags, propdb::kSortUnique);
    EXPECT_EQ(orders[6].keys, (std::vector<uint32_t>{0x4001F, 0x3001F, 0x1001F}));
    EXPECT_EQ(device_->SongCount(), 0);
    EXPECT_TRUE(device_->ValueListCopy(COLUMN_ARTIST).empty());
}

// The expected paths leave out the text file, the .wav file and everything in "\Other", although
// the fake reader could read tags from any of them.
TEST_F(SongTableTest, ScanTakesIncludedFoldersOnlyAndFallsBackToFileNames) {
    Song("My Documents/a.mp3", "Alpha|Al|Artist|Pop|");
    Song("My Documents/deep/er/b.wma", "|Al|artist|Rock|Comp");  // no title: file name
    Song("My Documents/notes.txt", "x");
    Song("Music/c.m4a", "C");
    Song("Music/c.aac", "C2");
    Song("Music/c.wav", "C3");
    Song("Other/d.mp3", "D");
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(Songs(*device_), U16({"\\Music\\c.aac", "\\Music\\c.m4a", "\\My Documents\\a.mp3",
                                    "\\My Documents\\deep\\er\\b.wma"}));
    SongInfo info;
    ASSERT_TRUE(device_->FindSong(u"\\My Documents\\deep\\er\\b.wma", &info));
    EXPECT_EQ(info.title, u"b");
    // "Artist" and "artist" differ by case only: one entry (the first one added).
    EXPECT_EQ(device_->ValueListCopy(COLUMN_ARTIST).size(), 1u);
    // The two songs in "\Music" have no genre, yet the first scan adds no empty entry for them.
    EXPECT_EQ(device_->ValueListCopy(COLUMN_GENRE), U16({"Pop", "Rock"}));
    // A rescan rebuilds the lists from the records, empty values included (the query
    // trims them).
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(device_->ValueListCopy(COLUMN_GENRE), U16({"", "Pop", "Rock"}));
}

// Every file a file manager shows is scanned, under a path that leads back to it in
// every run; paths too long to store are left out, and a scan says so once.
TEST_F(SongTableTest, NamesThatAreNotPlainTextAreScannedAndTooLongPathsAreReported) {
    // The byte E9 is not valid UTF-8 here, so it is stored as U+F7E9, that is F700 plus the byte.
    // In the next name the backslash is an ordinary character on the host but a separator on the
    // device; as byte 5C it becomes U+F75C.
    Song("My Documents/caf\xE9.mp3", "Caf\u00E9");
    Song("My Documents/AC\\DC - Back.mp3", "Back");
    Song("My Documents/Alb\xFCm/x.mp3", "X");
    // Each single name is short, but the whole device path comes to 14 + 200 + 1 + 64 = 279 units.
    const std::string deep = "My Documents/" + std::string(200, 'd') + "/";
    Song(deep + std::string(60, 'a') + ".mp3", "A");
    Song(deep + std::string(60, 'b') + ".mp3", "B");
    Song(deep + std::string(60, 'c') + ".jpg", "not a song");
    const std::vector<std::u16string> expected = {u"\\My Documents\\AC\uF75CDC - Back.mp3",
                                                  u"\\My Documents\\Alb\uF7FCm\\x.mp3",
                                                  u"\\My Documents\\caf\uF7E9.mp3"};
    for (int scan = 0; scan < 2; ++scan) {
        SCOPED_TRACE(scan);
        const uint64_t writes = volume_.WriteCount();
        testing::internal::CaptureStderr();
        device_->FullScan(config_.scanRoot);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Songs(*device_), expected);
        // The rescan finds every stored path again: nothing is removed or added.
        if (scan == 1) {
            EXPECT_EQ(volume_.WriteCount(), writes);
        }
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The .jpg path is just as long but is not counted, as it is no song.
        EXPECT_NE(said.find("2 song files or folders"), std::string::npos) << said;
    }
}

TEST_F(SongTableTest, RescanRemovesDeletedRewritesChangedAndLeavesTheRestAlone) {
    Song("My Documents/keep.mp3", "Keep|A|B|C|D");
    Song("My Documents/change.mp3", "Old|A|B|C|D");
    Song("My Documents/gone.mp3", "Gone|A|B|C|D");
    device_->FullScan(config_.scanRoot);
    ASSERT_EQ(device_->SongCount(), 3);
    std::filesystem::remove(root_ / "My Documents/gone.mp3");
    // "New" is as long as "Old", so the file's size alone cannot reveal the change.
    Song("My Documents/change.mp3", "New|A|B|C|D");
    const uint64_t before = volume_.WriteCount();
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(volume_.WriteCount() - before, 2u);  // one update, one delete
    EXPECT_EQ(Songs(*device_), U16({"\\My Documents\\change.mp3", "\\My Documents\\keep.mp3"}));
    SongInfo info;
    ASSERT_TRUE(device_->FindSong(u"\\My Documents\\change.mp3", &info));
    EXPECT_EQ(info.title, u"New");
}

// Needs a host file system that tells case apart. Were the rescan to compare paths ignoring case,
// the remaining "Song.mp3" would pass for the deleted "song.mp3" and its record would stay.
TEST_F(SongTableTest, PathsDifferingByCaseAreTwoFilesAndKeepTheirRecords) {
    Song("My Documents/Song.mp3", "Upper");
    Song("My Documents/song.mp3", "Lower");
    device_->FullScan(config_.scanRoot);
    ASSERT_EQ(device_->SongCount(), 2);
    std::filesystem::remove(root_ / "My Documents/song.mp3");
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(Songs(*device_), U16({"\\My Documents\\Song.mp3"}));
}

TEST_F(SongTableTest, EmptyScanRootWalksTheWholeDeviceOnceAndSkipsCardRoots) {
    config_.scanRoot = u"";
    config_.rule = {u"", WALK_FILES_AND_DESCEND};
    Song("Music/m.mp3", "M");
    Song("Other/o.mp3", "O");
    CardSong("SD/c.mp3", "C");
    // The card must be known before the scan, or nothing would mark "\SD" as a card's root to be
    // skipped.
    cards_set_->Refresh({u"SD"});
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(Songs(*device_), U16({"\\Music\\m.mp3", "\\Other\\o.mp3"}));
    // One read each for m.mp3 and o.mp3. Walking the card as well would have made it three.
    EXPECT_EQ(reader_.reads.load(), 2);  // "\Music" was not walked a second time
}

TEST_F(SongTableTest, VanishingFilesAndPathsReachedTwice) {
    config_.scanRoot = u"\\Music";  // walked as the root and again as the music folder
    Song("Music/a.mp3", "A|Album");
    Song("Music/b.mp3", "B");
    reader_.onRead = [&](std::u16string_view path) {
        // The file is listed by the walk but gone when the reader opens it, so Read returns 0 and
        // no record may result.
        if (path == u"\\Music\\b.mp3") std::filesystem::remove(root_ / "Music/b.mp3");
    };
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(Songs(*device_), U16({"\\Music\\a.mp3"}));
    EXPECT_EQ(device_->ValueListCopy(COLUMN_ALBUM), U16({"Album"}));
}

// The links form cycles, so a walk that followed them by name alone would find ever longer paths
// to the same songs. The test checks counts, not paths, because the order of the walk decides
// which path wins.
TEST_F(SongTableTest, LinkedFoldersAndSpecialFilesAddEachSongOnce) {
    namespace fs = std::filesystem;
    Song("My Documents/a/x.mp3", "X");
    Song("My Documents/b/y.mp3", "Y");
    const fs::path docs = root_ / "My Documents";
    // Two links each way between a and b, and one to the top of the machine.
    for (const char* n : {"1", "2"}) {
        fs::create_directory_symlink(docs / "b", docs / "a" / (std::string("to b") + n));
        fs::create_directory_symlink(docs / "a", docs / "b" / (std::string("to a") + n));
    }
    fs::create_directory_symlink("/", docs / "machine");
    fs::create_symlink(docs / "a" / "x.mp3", docs / "x again.mp3");
    // Named like a song on purpose: opening a pipe for reading normally blocks until someone
    // writes to it, which would hang the scan.
    ASSERT_EQ(::mkfifo((docs / "pipe.mp3").c_str(), 0600), 0);
    device_->FullScan(config_.scanRoot);
    EXPECT_EQ(device_->SongCount(), 2);  // under whichever path reached each first
    EXPECT_EQ(reader_.reads.load(), 2);
    device_->FullScan(config_.scanRoot);  // a rescan finds the same two
    EXPECT_EQ(device_->SongCount(), 2);
}

TEST_F(SongTableTest, AFifoInPlaceOfTheCacheIsNeitherReadNorReplaced) {
    const auto host = root_ / "Application Data/Velmor/Melodeck/device.cache";
    std::filesystem::remove(host);
    ASSERT_EQ(::mkfifo(host.c_str(), 0600), 0);
    StringList a, b, c, d;
    a.Add(u"Artist");
    EXPECT_EQ(CacheFile::Read(files_, config_.DeviceCacheFile(), {&a, &b, &c, &d}),
              CacheFile::ReadResult::Missing);
    // Keeps what the failing write prints out of the test's output; the text itself is not
    // checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CacheFile::Write(files_, config_.DeviceCacheFile(), {&a, &b, &c, &d}));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_fifo(host));
}

TEST_F(SongTableTest, RenameKeepsTagsButRereadsTheTitle) {
    Song("Music/a.mp3", "Title A|Album|Artist|Genre|Comp");
    device_->FullScan(config_.scanRoot);
    std::filesystem::rename(root_ / "Music/a.mp3", root_ / "Music/b.mp3");
    // Every tag differs from the stored one, so each field shows its source: the title comes from
    // the file, the album and composer from the old record.
    Song("Music/b.mp3", "Title B|Other|Other|Other|Other");
    device_->RenameSong(u"\\Music\\a.mp3", u"\\Music\\b.mp3");
    SongInfo info;
    EXPECT_FALSE(device_->FindSong(u"\\Music\\a.mp3", &info));
    ASSERT_TRUE(device_->FindSong(u"\\Music\\b.mp3", &info));
    EXPECT_EQ(info.title, u"Title B");
    EXPECT_EQ(info.album, u"Album");
    EXPECT_EQ(info.composer, u"Comp");
}

// "\Music\Rock" is also the beginning of "\Music\Rockabilly", so a match has to end at a
// separator. The album list shrinks along with the records: X and Y go, Z stays.
TEST_F(SongTableTest, RemoveFolderTakesSubfoldersNotSiblingsWithTheSamePrefix) {
    Song("Music/Rock/a.mp3", "a|X");
    Song("Music/Rock/sub/b.mp3", "b|Y");
    Song("Music/Rockabilly/c.mp3", "c|Z");
    device_->FullScan(config_.scanRoot);
    device_->RemoveFolder(u"\\Music\\Rock", std::nullopt);
    EXPECT_EQ(Songs(*device_), U16({"\\Music\\Rockabilly\\c.mp3"}));
    EXPECT_EQ(device_->ValueListCopy(COLUMN_ALBUM), U16({"Z"}));
    device_->RemoveFolder(u"", std::nullopt);  // an empty folder is no prefix
    EXPECT_EQ(device_->SongCount(), 1);
}

TEST_F(SongTableTest, ListValuesWithFiltersAndCacheRoundTrip) {
    Song("Music/1.mp3", "1|Blue|Ann|Jazz|");
    Song("Music/2.mp3", "2|blue|Ann|Jazz|");
    Song("Music/3.mp3", "3|Red|Ann|Jazz|");
    Song("Music/4.mp3", "4|Green|Bob|Jazz|");
    device_->FullScan(config_.scanRoot);
    KeyedList albums;
    // "Blue" and "blue" count as one album, and which spelling is kept depends on the order of the
    // walk. The expectation below therefore takes it from the album list instead of fixing it.
    device_->ListValues(2, COLUMN_ALBUM, {{COLUMN_ARTIST, u"Ann"}}, &albums);
    // Spelled as the album list spells it (the first the walk met).
    EXPECT_EQ(Keys(albums),
              (std::vector<std::u16string>{device_->ValueListCopy(COLUMN_ALBUM).at(0), u"Red"}));
    // Both filters must hold for a song to be listed.
    EXPECT_EQ(Songs(*device_, 2, {{COLUMN_ARTIST, u"Bob"}, {COLUMN_ALBUM, u"Green"}}),
              U16({"\\Music\\4.mp3"}));

    ASSERT_TRUE(device_->SaveCache());
    SongTable again(files_, &volume_, &reader_, &config_, nullptr);
    // The first table is gone before the second opens the same store, so the lists checked below
    // cannot come from its memory.
    device_.reset();
    ASSERT_TRUE(again.Open(u""));
    const auto albumList = again.ValueListCopy(COLUMN_ALBUM);
    ASSERT_EQ(albumList.size(), 3u);
    EXPECT_TRUE(text::EqualsNoCase(albumList[0], u"blue"));
    EXPECT_EQ(albumList[2], u"Red");
    EXPECT_EQ(again.ValueListCopy(COLUMN_ARTIST), U16({"Ann", "Bob"}));
    KeyedList copied;
    again.CopyValueList(COLUMN_GENRE, &copied);
    KeyedEntry e;
    ASSERT_TRUE(copied.GetEntry(0, &e));
    EXPECT_EQ(e.key, u"Jazz");
    EXPECT_FALSE(e.value.has_value());
    EXPECT_EQ(e.flags, 1u);
    // Leaves the target as it was: the one entry still counted is the genre copied before.
    again.CopyValueList(COLUMN_TITLE, &copied);  // not a value list
    EXPECT_EQ(copied.Count(), 1u);
}

// A card named "device" would clash with the device's own database and "device.cache" if names
// were used unchanged, so its cache path must differ. Tables are indexed in the order of the names
// given to Refresh: 0 is SD, 1 is device.
TEST_F(SongTableTest, CardTablesKeepTheirOwnSongsAndACardNamedDeviceGetsItsOwnStore) {
    CardSong("SD/x/c.mp3", "C");
    CardSong("device/d.mp3", "D");
    Song("Music/m.mp3", "M");
    const auto r = cards_set_->Refresh({u"SD", u"device"});
    EXPECT_TRUE(r.anyWaiting);
    device_->FullScan(config_.scanRoot);
    for (int i = 0; i < cards_set_->Count(); ++i) cards_set_->Table(i)->FullScan(u"");
    EXPECT_EQ(Songs(*device_), U16({"\\Music\\m.mp3"}));
    EXPECT_EQ(Songs(*cards_set_->Table(0)), U16({"\\SD\\x\\c.mp3"}));
    EXPECT_EQ(Songs(*cards_set_->Table(1)), U16({"\\device\\d.mp3"}));
    EXPECT_NE(cards_set_->Table(1)->CacheFilePath(), device_->CacheFilePath());
    EXPECT_EQ(cards_set_->Table(0)->CacheFilePath(),
              u"\\Application Data\\Velmor\\Melodeck\\SD.cache");
}

// Songs missing because their card is gone do not count as deleted, so all six records must
// remain.
TEST_F(SongTableTest, CardPulledOutDuringItsScanKeepsItsRecords) {
    for (int i = 0; i < 6; ++i) CardSong("SD/" + std::to_string(i) + ".mp3", "t");
    cards_set_->Refresh({u"SD"});
    SongTable* card = cards_set_->Table(0);
    card->FullScan(u"");
    ASSERT_EQ(card->SongCount(), 6);
    int n = 0;
    // Set only after the first scan, which thus stores all six songs undisturbed. On its second
    // call the hook moves the whole card folder away in one rename.
    reader_.onRead = [&](std::u16string_view) {
        if (++n == 2) std::filesystem::rename(cards_ / "SD", dir_.path() / "pulled");
    };
    card->FullScan(u"");
    EXPECT_EQ(card->SongCount(), 6);
}

// Each of the four lists is a 4-byte count followed by its strings, low byte first. A string is
// its length in bytes, terminator included, and then its UTF-16 units: "Ab" takes 3 units, so its
// length is 6.
TEST(CacheFileFormat, BytesAreExactAndDamagedFilesLeaveEmptyLists) {
    StringList a, b, c, d;
    a.Add(u"Ab");
    c.Add(u"");
    const std::string bytes = CacheFile::Serialize({&a, &b, &c, &d});
    // The bytes contain zeros, so the length is passed explicitly: 14 for the first list, 4 for
    // the empty second, 10 for the third with its empty string, and 4 for the last make 32.
    const std::string expected(
        "\x01\0\0\0"
        "\x06\0\0\0"
        "A\0b\0\0\0"
        "\0\0\0\0"
        "\x01\0\0\0"
        "\x02\0\0\0"
        "\0\0"
        "\0\0\0\0",
        32);
    EXPECT_EQ(bytes, expected);

    struct Case {
        const char* name;
        std::string bytes;
        CacheFile::ReadResult result;
        std::size_t artists;
    };
    // The first list ends after 14 bytes, so a cut at 15 breaks off inside the second count and
    // the first list survives. The bytes 0a 02 are 522, just above the limit of 520 and even, so
    // only the limit can reject it.
    const Case cases[] = {
        {"round trip", bytes, CacheFile::ReadResult::Read, 1},
        {"short: lists so far stay", bytes.substr(0, 15), CacheFile::ReadResult::Short, 1},
        {"odd length", std::string("\x01\0\0\0\x05\0\0\0abcde", 13), CacheFile::ReadResult::Damaged,
         0},
        {"length above 520", std::string("\x01\0\0\0\x0a\x02\0\0", 8) + std::string(522, 'a'),
         CacheFile::ReadResult::Damaged, 0},
        {"empty", "", CacheFile::ReadResult::Short, 0},
    };
    for (const Case& k : cases) {
        // Fresh lists for each case, so a count cannot be left over from the one before.
        StringList la, lb, lc, ld;
        EXPECT_EQ(CacheFile::Parse(k.bytes, {&la, &lb, &lc, &ld}), k.result) << k.name;
        EXPECT_EQ(la.Count(), k.artists) << k.name;
    }
    // A damaged second list empties the first as well.
    std::string second =
        std::string("\x01\0\0\0\x02\0\0\0\0\0", 10) + std::string("\x01\0\0\0\x03\0\0\0", 8);
    StringList la, lb, lc, ld;
    // The first list, with one empty string, is complete after 10 bytes. The second announces a
    // string of 3 bytes, which is no whole number of units.
    EXPECT_EQ(CacheFile::Parse(second, {&la, &lb, &lc, &ld}), CacheFile::ReadResult::Damaged);
    EXPECT_EQ(la.Count(), 0u);

    // A full-length string without its terminator keeps 259 units, as many as the writer
    // stores, so that it is written back unchanged.
    std::string unterminated = std::string("\x01\0\0\0\x08\x02\0\0", 8);
    for (int i = 0; i < 260; ++i) unterminated += std::string("x\0", 2);
    unterminated += std::string(12, '\0');
    ASSERT_EQ(CacheFile::Parse(unterminated, {&la, &lb, &lc, &ld}), CacheFile::ReadResult::Read);
    EXPECT_EQ(la.At(0), std::u16string(259, u'x'));
    StringList ra, rb, rc, rd;
    // Written back, 259 units and a terminator fill exactly 520 bytes, so the string passes the
    // limit again.
    ASSERT_EQ(CacheFile::Parse(CacheFile::Serialize({&la, &lb, &lc, &ld}), {&ra, &rb, &rc, &rd}),
              CacheFile::ReadResult::Read);
    EXPECT_TRUE(ra.Equals(la));
}

}  // namespace
}  // namespace melodeck::test
