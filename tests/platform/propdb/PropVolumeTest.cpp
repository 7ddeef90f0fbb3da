/*
 * Tests a property store kept in an SQLite file: a volume is mounted, databases with properties
 * and sort orders are created in it, and cursors append, query, change and delete records. The
 * fixture tests share one freshly mounted volume with a single database, while the tests on
 * damaged, owned or write-protected files mount their own. Unmounting is a step of its own in
 * several tests: it commits batched writes and lets go of the file, so that another mount or a
 * plain SQLite connection can check what was really stored.
 */
#include "platform/propdb/PropVolume.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TempDir.h"
#include "platform/propdb/PropCursor.h"
#include "platform/text/Text.h"

namespace melodeck::propdb {
namespace {

// PropId(9) must stay out of this set, as the tests use it for a property the database does not
// have.
const uint32_t kPath = PropId(0), kAlbum = PropId(1), kArtist = PropId(3);

std::vector<PropertyDesc> Props() {
    return {{u"filepath", kPath}, {u"album", kAlbum}, {u"artist", kArtist}};
}
// The position in this list is the number OpenCursor takes: 0 is by path and refuses duplicates, 1
// is by artist, 2 is by artist and then album.
std::vector<SortOrderDesc> Orders() {
    return {{{kPath}, kSortUnique}, {{kArtist}, 0}, {{kArtist, kAlbum}, 0}};
}

class PropVolumeTest : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on a mounted
    // volume with an empty "device" database.
    void SetUp() override {
        file_ = (dir_.path() / "music.vol").string();
        ASSERT_TRUE(volume_.Mount(file_, nullptr));
        ASSERT_TRUE(volume_.CreateDatabase(u"device", 0, Props(), Orders()));
    }
    // Each call opens a new cursor, so a check made through it does not disturb the position of a
    // cursor the test is iterating.
    std::unique_ptr<PropCursor> Cursor(int order = 0) {
        return volume_.OpenCursor(u"device", order);
    }
    // A failed assertion leaves only this helper, not the calling test, which then goes on with a
    // record fewer.
    void Add(const std::u16string& path, const std::u16string& artist,
             const std::u16string& album) {
        ASSERT_TRUE(Cursor()->Append({{kPath, path}, {kArtist, artist}, {kAlbum, album}}));
    }

    // Members are destroyed in reverse order, so the volume goes before the folder object that
    // holds its file.
    test::TempDir dir_;
    std::string file_;
    PropVolume volume_;
};

TEST_F(PropVolumeTest, CatalogUniqueKeyAndReopen) {
    EXPECT_TRUE(volume_.DatabaseExists(u"device"));
    EXPECT_FALSE(volume_.DatabaseExists(u"Device"));
    EXPECT_FALSE(volume_.CreateDatabase(u"device", 0, Props(), Orders()));
    EXPECT_EQ(volume_.SortOrders(u"device").size(), 3u);
    // A name that would be SQL if it were spliced is just a name.
    EXPECT_TRUE(volume_.CreateDatabase(u"x'); DROP TABLE d1; --", 0, Props(), Orders()));

    Add(u"\\a.mp3", u"A", u"X");
    // Order 0 is unique by path, so a record with a path already stored is refused even though its
    // other values differ.
    EXPECT_FALSE(Cursor()->Append({{kPath, u"\\a.mp3"}}));
    EXPECT_TRUE(Cursor()->Append({{kPath, u"\\A.mp3"}}));  // keys compare as stored
    volume_.Unmount();
    EXPECT_FALSE(volume_.IsMounted());

    // A separate object has nothing left in memory from the first mount, so what it reports must
    // come from the file.
    PropVolume again;
    ASSERT_TRUE(again.Mount(file_, nullptr));
    auto c = again.OpenCursor(u"device", 0);
    ASSERT_TRUE(c);
    // The two paths that differ in case; the refused duplicate left nothing behind.
    EXPECT_EQ(c->Count({}), 2);
    EXPECT_EQ(again.Properties(u"device").size(), 3u);
    EXPECT_TRUE(again.DatabaseExists(u"x'); DROP TABLE d1; --"));
}

TEST_F(PropVolumeTest, FilteredSeekInSortOrderAcrossPages) {
    // The two letters encode i % 26 and i / 26, which together give each i its own path: 27
    // becomes "nbb", and 699 becomes "nx{", one past the letter z. Without distinct paths the
    // unique order would refuse the append.
    for (int i = 0; i < 700; ++i) {
        Add(u"\\m\\" + std::u16string(u"n") + static_cast<char16_t>(u'a' + i % 26) +
                static_cast<char16_t>(u'a' + i / 26) + u".mp3",
            i % 2 ? u"Odd" : u"Even", i % 4 < 2 ? u"Low" : u"High");
    }
    // With the artist fixed by the filter, order 2 leaves the album as the remaining sort key.
    auto c = Cursor(2);
    ASSERT_TRUE(c->SetQuery({kAlbum}, {{kArtist, u"Odd"}}));
    PropRecord r;
    int n = 0;
    std::u16string prev;
    while (c->Next(&r)) {
        const std::u16string* album = r.ValueOf(kAlbum);
        ASSERT_TRUE(album);
        EXPECT_EQ(r.ValueOf(kPath), nullptr);  // not asked for
        const std::u16string value(album->data(), album->size());
        // Equal neighbours are expected, since only two album values occur: 175 times "High", then
        // 175 times "Low".
        EXPECT_LE(prev, value);  // sorted by (artist, album)
        prev = value;
        ++n;
    }
    EXPECT_EQ(n, 350);
    // An odd i leaves 1 or 3 when divided by 4, and only 1 is "Low": 700 / 4 = 175.
    EXPECT_EQ(c->Count({{kArtist, u"Odd"}, {kAlbum, u"Low"}}), 175);
}

// One pass gives what paging with Next gives: in sort order (filtered through the
// index), or the same records in storage order; the visitor can end the pass.
TEST_F(PropVolumeTest, ReadAllMatchesNextInSortOrderOrGivesTheSameRecordsAsStored) {
    // 7919 and 600 share no factor, so the product modulo 600 hits each number from 0 to 599 once,
    // in a scattered order: 0, 119, 238 and so on. Paths stay unique, yet storage order differs
    // from path order.
    for (int i = 0; i < 600; ++i) {
        Add(u"\\m\\" + text::FromUtf8(std::to_string((i * 7919) % 600)) + u"\u00e9.mp3",
            i % 3 ? u"B\u00e4r" : u"Ant", i % 5 ? u"x" : u"y");
    }
    // A missing value becomes "?", so it cannot pass for an empty one when the two ways of reading
    // are compared.
    const auto viaNext = [&](int order, const PropValues& filters) {
        auto c = Cursor(order);
        c->SetQuery({kPath, kAlbum}, filters);
        std::vector<std::u16string> out;
        PropRecord r;
        while (c->Next(&r)) {
            const std::u16string *path = r.ValueOf(kPath), *album = r.ValueOf(kAlbum);
            out.push_back((path ? *path : u"?") + u"|" + (album ? *album : u"?"));
        }
        return out;
    };
    const auto viaReadAll = [&](int order, const PropValues& filters, PropCursor::RowOrder how) {
        std::vector<std::u16string> out;
        EXPECT_TRUE(Cursor(order)->ReadAll(
            {kPath, kAlbum}, filters,
            [&](const std::u16string_view* v) {
                // The views arrive in the order the properties were asked for, and are copied
                // because a view does not own its text.
                out.push_back(std::u16string(v[0]) + u"|" + std::u16string(v[1]));
                return true;
            },
            how));
        return out;
    };
    const PropValues bear{{kArtist, u"B\u00e4r"}};
    // Comparing the vectors unsorted checks the order as well as the records.
    EXPECT_EQ(viaReadAll(2, bear, PropCursor::RowOrder::SortOrder), viaNext(2, bear));
    EXPECT_EQ(viaReadAll(0, {}, PropCursor::RowOrder::SortOrder), viaNext(0, {}));
    // i % 3 is nonzero for two of every three records: 400 of 600.
    EXPECT_EQ(viaReadAll(2, bear, PropCursor::RowOrder::Any).size(), 400u);
    auto any = viaReadAll(0, {}, PropCursor::RowOrder::Any);
    // RowOrder::Any promises no order, so both sides are sorted before they are compared.
    std::sort(any.begin(), any.end());
    auto sorted = viaNext(0, {});
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(any, sorted);

    int seen = 0;
    // The visitor returns false at the tenth record, as 10 < 10 fails. Ending the pass this way
    // still counts as success, unlike the unknown property below.
    EXPECT_TRUE(
        Cursor(1)->ReadAll({kArtist}, {}, [&](const std::u16string_view*) { return ++seen < 10; }));
    EXPECT_EQ(seen, 10);
    EXPECT_FALSE(
        Cursor(1)->ReadAll({PropId(9)}, {}, [](const std::u16string_view*) { return true; }));
}

TEST_F(PropVolumeTest, WriteAndDeleteWhileIterating) {
    for (int i = 0; i < 600; ++i)
        Add(u"\\f\\" + std::u16string(u"n") + static_cast<char16_t>(u'a' + i % 26) +
                static_cast<char16_t>(u'a' + i / 26),
            u"A", u"B");
    auto c = Cursor(0);
    c->SetQuery({kPath}, {});
    PropRecord r;
    int seen = 0;
    // Records are deleted and rewritten under the running cursor. It must neither skip nor repeat
    // one, which the count of 600 checks: the 300 odd steps delete, the 300 even ones write.
    while (c->Next(&r)) {
        ++seen;
        if (seen % 2) {
            EXPECT_TRUE(c->DeleteCurrent());
        } else {
            EXPECT_TRUE(c->WriteCurrent({{kArtist, u"kept"}}));
        }
    }
    EXPECT_EQ(seen, 600);
    // Next has returned false, so there is no current record to delete.
    EXPECT_FALSE(c->DeleteCurrent());
    EXPECT_EQ(Cursor()->Count({}), 300);
    EXPECT_EQ(Cursor()->Count({{kArtist, u"kept"}}), 300);
    // The new values come first and the filter second. The next line depends on this update, as it
    // finds its records by the album set here.
    EXPECT_EQ(Cursor()->UpdateMatching({{kAlbum, u"C"}}, {{kArtist, u"kept"}}), 300);
    EXPECT_EQ(Cursor()->DeleteMatching({{kAlbum, u"C"}}), 300);
    EXPECT_EQ(Cursor()->Count({}), 0);
}

TEST_F(PropVolumeTest, BatchedWritesSurviveUnmountAndUnknownPropertiesFail) {
    // Far above the 50 records added, so that Unmount has to commit them rather than a full batch.
    volume_.SetBatchLimit(100000);
    for (int i = 0; i < 50; ++i)
        Add(u"\\b\\" + std::u16string(u"n") + static_cast<char16_t>(u'a' + i % 26) +
                static_cast<char16_t>(u'a' + i / 26),
            u"", u"");
    auto c = Cursor();
    EXPECT_FALSE(c->SetQuery({PropId(9)}, {}));
    // The refused query leaves nothing to iterate.
    EXPECT_FALSE(c->Next(nullptr));
    // An error gives -1, which stays distinct from 0 for no match.
    EXPECT_EQ(c->Count({{PropId(9), u"x"}}), -1);
    EXPECT_EQ(volume_.OpenCursor(u"nothing", 0), nullptr);
    volume_.Unmount();
    // The cursor outlives the mount and must fail cleanly; the count of 50 below shows that the
    // late record was not stored.
    EXPECT_FALSE(c->Append({{kPath, u"\\late"}}));
    PropVolume again;
    ASSERT_TRUE(again.Mount(file_, nullptr));
    EXPECT_EQ(again.OpenCursor(u"device", 0)->Count({}), 50);
}

// A volume written before records had stamps: its records stay as they were, their
// stamps read as empty, and stamps can be written from then on.
TEST_F(PropVolumeTest, RecordStampsAndAVolumeFromBeforeThem) {
    // The stamp is written and filtered like a property, although Props does not declare it.
    ASSERT_TRUE(Cursor()->Append({{kPath, u"\\a.mp3"}, {kRecordStamp, u"1 2 3"}}));
    Add(u"\\b.mp3", u"B", u"Y");
    std::vector<std::u16string> stamped;
    ASSERT_TRUE(Cursor()->ReadAll({kPath}, {{kRecordStamp, u"1 2 3"}}, [&](const auto* v) {
        stamped.emplace_back(v[0]);
        return true;
    }));
    EXPECT_EQ(stamped, std::vector<std::u16string>{u"\\a.mp3"});
    EXPECT_EQ(volume_.Properties(u"device").size(), 3u);  // the stamp is no property
    volume_.Unmount();

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &raw), SQLITE_OK);
    // Dropping the column turns the file into one from before stamps. The table d1 holds the
    // records of "device", the first database created in the volume.
    ASSERT_EQ(sqlite3_exec(raw, "ALTER TABLE d1 DROP COLUMN stamp", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    ASSERT_TRUE(volume_.Mount(file_, nullptr));
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    ASSERT_TRUE(Cursor()->ReadAll({kPath, kRecordStamp, kArtist}, {}, [&](const auto* v) {
        rows.emplace_back(std::u16string(v[0]), std::u16string(v[1]) + u"/" + std::u16string(v[2]));
        return true;
    }));
    // Stamp and artist are joined by a slash: the first record was appended without an artist, and
    // both stamps read as empty, including the "1 2 3" that went with the column.
    EXPECT_EQ(rows, (decltype(rows){{u"\\a.mp3", u"/"}, {u"\\b.mp3", u"/B"}}));
    auto c = Cursor();
    ASSERT_TRUE(c->SetQuery({kRecordStamp}, {{kPath, u"\\b.mp3"}}));
    // Null skips reading the values; the call only makes the record current, which WriteCurrent
    // needs.
    ASSERT_TRUE(c->Next(nullptr));
    EXPECT_TRUE(c->WriteCurrent({{kRecordStamp, u"4 5 6"}}));
    EXPECT_EQ(Cursor()->Count({{kRecordStamp, u"4 5 6"}}), 1);
}

// Reads the schema over its own SQLite connection, past PropVolume. The count takes in indexes
// SQLite makes by itself, so callers compare it with an earlier count instead of a fixed number.
// Failure gives -1: a failed prepare leaves stmt null, and stepping that returns no row.
int IndexCount(const std::string& file) {
    sqlite3* raw = nullptr;
    if (sqlite3_open(file.c_str(), &raw) != SQLITE_OK) return -1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master WHERE type = 'index'", -1, &stmt,
                       nullptr);
    const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return n;
}

// During a bulk load the unique order still refuses a second path and queries still
// come in sort order; a load that never ended (a crash) gets its indexes back at the
// next use after a mount.
TEST_F(PropVolumeTest, BulkLoadKeepsUniquenessAndOrderAndHealsAfterACrash) {
    // Taken before the load starts, as the baseline for the counts below.
    const int indexes = IndexCount(file_);
    ASSERT_TRUE(volume_.BeginBulkLoad(u"device"));
    Add(u"\\c.mp3", u"B", u"Y");
    Add(u"\\a.mp3", u"C", u"X");
    Add(u"\\b.mp3", u"A", u"Z");
    EXPECT_FALSE(Cursor()->Append({{kPath, u"\\a.mp3"}}));
    std::vector<std::u16string> byArtist;
    ASSERT_TRUE(Cursor(1)->ReadAll({kPath}, {}, [&](const auto* v) {
        byArtist.emplace_back(v[0]);
        return true;
    }));
    // By artist A, B, C, which matches neither the order of appending nor that of the paths.
    EXPECT_EQ(byArtist, (std::vector<std::u16string>{u"\\b.mp3", u"\\c.mp3", u"\\a.mp3"}));
    volume_.Unmount();  // commits what was loaded, as a crash after a batch would
    EXPECT_EQ(IndexCount(file_), indexes - 2);  // the two orders that are not unique

    ASSERT_TRUE(volume_.Mount(file_, nullptr));
    // This first use of the database after the mount is what brings the indexes back, so it has to
    // come before the next count.
    EXPECT_EQ(Cursor()->Count({}), 3);
    volume_.Unmount();
    EXPECT_EQ(IndexCount(file_), indexes);

    ASSERT_TRUE(volume_.Mount(file_, nullptr));
    ASSERT_TRUE(volume_.BeginBulkLoad(u"device"));
    // A load that is ended properly restores the indexes itself, with no later use of the database
    // needed.
    ASSERT_TRUE(volume_.EndBulkLoad(u"device"));
    volume_.Unmount();
    EXPECT_EQ(IndexCount(file_), indexes);
}

TEST(PropVolumeDamaged, DamagedFileIsMovedAsideAndANewVolumeMade) {
    test::TempDir dir;
    // A run of x bytes has no SQLite header, so the file cannot be opened as a database.
    const auto file = dir.Write("music.vol", std::string(4096, 'x'));
    PropVolume v;
    std::string error;
    ASSERT_TRUE(v.Mount(file.string(), &error)) << error;
    EXPECT_FALSE(v.DatabaseExists(u"device"));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
    EXPECT_TRUE(v.CreateDatabase(u"device", 0, Props(), Orders()));
}

TEST(PropVolumeDamaged, EveryDamagedFileIsKept) {
    test::TempDir dir;
    const std::string file = (dir.path() / "music.vol").string();
    for (const char* bytes : {"first", "second", "third"}) {
        // Overwrites the volume that the previous round's mount created. Each round has its own
        // fill letter and ending, so the kept files can be told apart.
        dir.Write("music.vol", std::string(4096, bytes[0]) + bytes);
        PropVolume v;
        ASSERT_TRUE(v.Mount(file, nullptr));
    }
    // The first file kept gets the plain suffix, and later ones a number counting from 1, so none
    // replaces an earlier one.
    EXPECT_EQ(dir.Read("music.vol.damaged"), std::string(4096, 'f') + "first");
    EXPECT_EQ(dir.Read("music.vol.damaged.1"), std::string(4096, 's') + "second");
    EXPECT_EQ(dir.Read("music.vol.damaged.2"), std::string(4096, 't') + "third");
}

TEST(PropVolumeOwner, AVolumeReadOnlyOrInUseFailsToMount) {
    test::TempDir dir;
    const std::string file = (dir.path() / "music.vol").string();
    {
        PropVolume first;
        ASSERT_TRUE(first.Mount(file, nullptr));
        ASSERT_TRUE(first.CreateDatabase(u"device", 0, Props(), Orders()));
        PropVolume second;
        std::string error;
        // With a wait of 0 the mount gives up at once while the first volume owns the file.
        EXPECT_FALSE(second.Mount(file, &error, 0));
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
        // A mount that waits gets the volume once the owner lets go.
        std::thread release([&] {
            // The delay lets the mount below start while the file is still owned; its default wait
            // has to be longer than this.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            first.Unmount();
        });
        EXPECT_TRUE(second.Mount(file, &error)) << error;
        // Needed before the scope ends, as destroying a thread that is still joinable terminates
        // the program.
        release.join();
        EXPECT_TRUE(second.DatabaseExists(u"device"));
    }
    std::filesystem::permissions(file, std::filesystem::perms(0444));
    PropVolume v;
    std::string error;
    EXPECT_FALSE(v.Mount(file, &error));
    EXPECT_NE(error.find("read only"), std::string::npos) << error;
    // A file that merely cannot be written must not be taken for a damaged one and moved aside.
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
}

// A volume that cannot be written still reads as stored; no write gets through, and a
// file that holds no volume, or one another mount owns, is refused.
TEST(PropVolumeOwner, AStoredVolumeThatCannotBeWrittenMountsForReading) {
    test::TempDir dir;
    // In an SQLite URI a bare ? or # would end the path and % would start an escape, so the name
    // opens only if these are handled.
    const std::string file = (dir.path() / "music?#%.vol").string();  // URI characters
    PropVolume stored;
    EXPECT_FALSE(stored.MountStored(file, nullptr));  // nothing stored yet
    {
        PropVolume first;
        ASSERT_TRUE(first.Mount(file, nullptr));
        ASSERT_TRUE(first.CreateDatabase(u"device", 0, Props(), Orders()));
        ASSERT_TRUE(first.OpenCursor(u"device", 0)->Append({{kPath, u"\\a.mp3"}}));
        std::string error;
        // Ownership shuts out readers too, not just a second writer.
        EXPECT_FALSE(stored.MountStored(file, &error));
        EXPECT_NE(error.find("in use"), std::string::npos) << error;
    }
    std::filesystem::permissions(file, std::filesystem::perms(0444));
    ASSERT_FALSE(stored.Mount(file, nullptr));
    ASSERT_TRUE(stored.MountStored(file, nullptr));
    EXPECT_TRUE(stored.IsReadOnly());
    auto cursor = stored.OpenCursor(u"device", 0);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->Count({}), 1);
    // The write may be refused at the append or only when it is flushed; either one passes.
    EXPECT_FALSE(cursor->Append({{kPath, u"\\b.mp3"}}) && stored.Flush());
    EXPECT_FALSE(stored.CreateDatabase(u"card", 0, Props(), Orders()));
    stored.Unmount();
    EXPECT_FALSE(stored.IsReadOnly());
    // Made writable again so that an ordinary mount can confirm the count is still 1.
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    PropVolume again;
    ASSERT_TRUE(again.Mount(file, nullptr));
    EXPECT_EQ(again.OpenCursor(u"device", 0)->Count({}), 1);

    const std::string notAVolume = dir.Write("other.vol", "just text").string();
    // This object still has its volume mounted for writing, so the check rules out only a
    // successful switch to read-only; the fresh object below must fail outright.
    EXPECT_FALSE(again.MountStored(notAVolume, nullptr) && again.IsReadOnly());
    PropVolume none;
    EXPECT_FALSE(none.MountStored(notAVolume, nullptr));
}

TEST(PropVolumeDamaged, UnopenablePathFailsWithMessage) {
    PropVolume v;
    std::string error;
    // The folder does not exist, so no new file can be made there either, and the caller gets a
    // message.
    EXPECT_FALSE(v.Mount("/nonexistent-dir/x/music.vol", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(v.DatabaseExists(u"device"));
}

}  // namespace
}  // namespace melodeck::propdb
