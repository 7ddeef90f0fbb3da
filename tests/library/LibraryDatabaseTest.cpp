#include "library/LibraryDatabase.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "FormatFixtures.h"
#include "LibraryFixture.h"
#include "core/EventListener.h"
#include "library/DeviceSongInfoReader.h"
#include "platform/propdb/PropCursor.h"

namespace melodeck::test {
namespace {

// Stands in for all three parties the database reports to. Calls may come from the worker while
// the test thread reads, so the lists are guarded by the mutex and the plain counters are atomic.
class Recorder : public EventListener, public LibraryHost, public PlaylistTracker {
  public:
    void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override {
        std::lock_guard lock(mutex);
        codes.push_back(code);
    }
    void MarkAllViewsStale() override { ++allStale; }
    void MarkAllSongsViewsStale() override { ++songsStale; }
    void ReloadPlayerPlaylist() override { ++reloads; }
    int AddOrRefresh(int kind, std::u16string_view path) override {
        std::lock_guard lock(mutex);
        playlistCalls.push_back(std::to_string(kind) + " add " + text::ToUtf8(path));
        return 1;
    }
    int RemoveByPath(int kind, std::u16string_view path) override {
        std::lock_guard lock(mutex);
        playlistCalls.push_back(std::to_string(kind) + " remove " + text::ToUtf8(path));
        return 1;
    }
    // Returns 0 where the other two calls return 1: the tracker did not take the move. The
    // playlist test relies on this and expects no reports for it.
    int Moved(int kind, std::u16string_view, std::u16string_view) override {
        std::lock_guard lock(mutex);
        playlistCalls.push_back(std::to_string(kind) + " moved");
        return 0;
    }
    void SetCards(const std::vector<std::u16string>& names) override {
        std::lock_guard lock(mutex);
        cards = names;
    }
    // Returns a copy made under the lock, so a test can walk the codes while the worker adds more.
    std::vector<uint32_t> Codes() {
        std::lock_guard lock(mutex);
        return codes;
    }

    std::mutex mutex;
    std::vector<uint32_t> codes;
    std::vector<std::string> playlistCalls;
    std::vector<std::u16string> cards;
    std::atomic<int> allStale{0}, songsStale{0}, reloads{0};
};

class LibraryDatabaseTest : public LibraryFixture {
  protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // The base SetUp must have configured files_ by now. The database gets references to
        // fixture members, so each test builds its own over a fresh device.
        db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
        ASSERT_TRUE(db_->Open(&rec_, &rec_));
        ASSERT_TRUE(db_->AttachListener(&rec_));
    }
    // Destroys the database while the recorder, the reader and the device files it works with
    // still exist.
    void TearDown() override { db_.reset(); }

    // Waits (real time, bounded) until the worker has nothing left to do.
    void WaitIdle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // All three are asked because a quiet worker alone does not prove that no request or
            // change is still waiting to be taken up.
            if (db_->IsIdle() && db_->PendingWork() == 0 && db_->QueuedChanges() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // FAIL returns from this method only. The calling test goes on and its later checks may
        // fail as well.
        FAIL() << "the worker did not become idle";
    }
    std::vector<std::u16string> Query(int order, int column, const ColumnFilters& f = {}) {
        KeyedList out;
        db_->Query(order, column, f, &out);
        return Keys(out);
    }
    void Start() {
        // Reports the cards before asking for the device scan, so one Start covers both storages.
        db_->MediaChanged();
        db_->RequestDeviceScan();
        WaitIdle();
    }

    Recorder rec_;
    std::unique_ptr<LibraryDatabase> db_;
};

TEST_F(LibraryDatabaseTest, StartScansDeviceThenCardsAndReportsIdleOnce) {
    Song("My Documents/a.mp3", "Zed|Al|Ann|Pop|");
    Song("Music/b.mp3", "Bee|Al2|ann|Rock|");
    CardSong("SD/c.mp3", "Sea|Al|Cid|Pop|");
    Start();
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"Bee", "Sea", "Zed"}));
    // Device and card lists merge; values equal ignoring case appear once.
    const auto artists = Query(0, COLUMN_ARTIST);
    ASSERT_EQ(artists.size(), 2u);
    EXPECT_EQ(artists[1], u"Cid");
    EXPECT_EQ(Query(2, COLUMN_ALBUM, {{COLUMN_ARTIST, u"Ann"}}), U16({"Al", "Al2"}));  // and ann
    const auto codes = rec_.Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes.front(), LIBRARY_UPDATE_STARTED);
    EXPECT_EQ(codes.back(), LIBRARY_UPDATE_FINISHED);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), LIBRARY_UPDATE_FINISHED), 1);
    EXPECT_EQ(rec_.cards, U16({"SD"}));
    EXPECT_EQ(db_->Cards().State(0), CARD_SCANNED);
}

// A full disk (here: a volume that cannot be written) leaves the stored library
// readable; nothing is scanned into it and its cache stays as it was.
TEST_F(LibraryDatabaseTest, AVolumeThatCannotBeWrittenIsReadAsStored) {
    Song("My Documents/a.mp3", "Zed|Al|Ann|Pop|");
    Start();
    db_.reset();
    std::string volume, cache;
    ASSERT_TRUE(files_.ToHostPath(config_.VolumeFile(), &volume));
    ASSERT_TRUE(files_.ToHostPath(config_.DeviceCacheFile(), &cache));
    auto read = [&] { return dir_.Read(std::filesystem::relative(cache, dir_.path()).string()); };
    const std::string cached = read();
    std::filesystem::permissions(volume, std::filesystem::perms(0444));
    Song("My Documents/b.mp3", "Bee|Al|Ann|Pop|");

    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("read only"), std::string::npos);
    EXPECT_TRUE(db_->IsReadOnly());
    Start();
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"Zed"}));
    EXPECT_EQ(Query(0, COLUMN_ARTIST), U16({"Ann"}));
    EXPECT_TRUE(db_->SaveCaches());
    db_.reset();
    EXPECT_EQ(read(), cached);
}

// Songs come by title ignoring case; equal titles (from any table) by path, so the list
// never depends on the order in which records were stored.
TEST_F(LibraryDatabaseTest, SongsByTitleThenPathAcrossTables) {
    CardSong("SD/c.mp3", "INTRO|");
    Song("My Documents/a.mp3", "intro|");
    Song("Music/z.mp3", "Aria|");
    Song("Music/b.mp3", "Intro|");
    Start();
    // Both orders must give the same list. Aria comes first by title; the three intros then follow
    // by path, "\Music" before "\My Documents" because u sorts before y, and "\SD" last.
    for (int order : {0, 1}) {
        KeyedList out;
        db_->Query(order, COLUMN_TITLE, {}, &out);
        std::vector<std::u16string> paths;
        // A missing path becomes "?", so it shows up as a mismatch in the comparison below instead
        // of throwing.
        for (const auto& e : out.Snapshot()) paths.push_back(e.value.value_or(u"?"));
        EXPECT_EQ(paths,
                  U16({"\\Music\\z.mp3", "\\Music\\b.mp3", "\\My Documents\\a.mp3", "\\SD\\c.mp3"}))
            << order;
    }
}

// In the locale the configuration names (Swedish: Å, Ä, Ö after Z), across the device
// and a card: equal titles by path, case variants of a value once.
TEST_F(LibraryDatabaseTest, QueriesCollateInTheConfiguredLocale) {
    db_.reset();
    config_.collationLocale = "sv_SE.UTF-8";
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    Song("Music/a.mp3", "Ödön|Ökenvind|Örjan|Pop|");
    Song("Music/b.mp3", "Oscar|Zenit|Zoë|Pop|");
    CardSong("SD/c.mp3", "ödön|Ängel|ÖRJAN|Pop|");
    CardSong("SD/d.mp3", "Oscar|Zenit|Oskar|Pop|");
    Start();
    KeyedList songs;
    db_->Query(0, COLUMN_TITLE, {}, &songs);
    std::vector<std::u16string> paths;
    for (const auto& e : songs.Snapshot()) paths.push_back(e.key + u" " + e.value.value_or(u""));
    EXPECT_EQ(paths, U16({"Oscar \\Music\\b.mp3", "Oscar \\SD\\d.mp3", "Ödön \\Music\\a.mp3",
                          "ödön \\SD\\c.mp3"}));
    EXPECT_EQ(Query(1, COLUMN_ARTIST), U16({"Oskar", "Zoë", "ÖRJAN"}));
    // Zoë's and Oskar's "Zenit" are two albums.
    EXPECT_EQ(Query(3, COLUMN_ALBUM), U16({"Zenit", "Zenit", "Ängel", "Ökenvind"}));
    EXPECT_EQ(Query(2, COLUMN_ALBUM, {{COLUMN_ARTIST, u"örjan"}}), U16({"Ängel", "Ökenvind"}));
}

TEST_F(LibraryDatabaseTest, AlbumsOfOneArtistFromTwoTablesComeOnceAndBlankKeysTrimToThree) {
    Song("Music/1.mp3", "1|Live|Ann|");
    CardSong("SD/2.mp3", "2|Live|Ann|");
    CardSong("SD/3.mp3", "3|Studio|Ann|");
    Start();
    EXPECT_EQ(Query(2, COLUMN_ALBUM, {{COLUMN_ARTIST, u"Ann"}}), U16({"Live", "Studio"}));

    // Titles are never deduplicated; four blank ones lose three.
    Song("Music/sub/4.mp3", " |x");
    // The titles are white space and not empty, because the fake reader replaces an empty title
    // with the file's name and no blank title would reach the database.
    Song("Music/sub/5.mp3", "  |x");
    Song("Music/sub/6.mp3", "\t|x");
    Song("Music/sub/7.mp3", "   |x");
    db_->RequestDeviceScan();
    WaitIdle();
    const auto titles = Query(3, COLUMN_TITLE, {{COLUMN_ALBUM, u"x"}});
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_TRUE(text::Trim(titles[0]).empty());
}

// Values equal ignoring case are one value: listed once, in one spelling in every
// view, and each leads to the songs of all its spellings on every storage.
TEST_F(LibraryDatabaseTest, ValuesEqualIgnoringCaseLeadToTheSongsOfEverySpelling) {
    Song("Music/1.mp3", "One|Blue Album|Weezer|Rock|Rivers");
    Song("Music/2.mp3", "Two|BLUE ALBUM|WEEZER|ROCK|RIVERS");
    Song("Music/3.mp3", "Other|Green|Weezer|Pop|Rivers");
    CardSong("SD/4.mp3", "Four|blue album|weezer|rock|rivers");
    Start();
    const std::u16string album = Query(3, COLUMN_ALBUM).at(0);
    const std::u16string artist = Query(1, COLUMN_ARTIST).at(0);
    const std::u16string genre = Query(4, COLUMN_GENRE).at(1);
    const std::u16string composer = Query(7, COLUMN_COMPOSER).at(0);
    EXPECT_EQ(Query(3, COLUMN_ALBUM), (std::vector<std::u16string>{album, u"Green"}));
    EXPECT_EQ(Query(2, COLUMN_ALBUM, {{COLUMN_ARTIST, artist}}),
              (std::vector<std::u16string>{album, u"Green"}));
    EXPECT_EQ(Query(5, COLUMN_ARTIST, {{COLUMN_GENRE, u"rOCK"}}),
              (std::vector<std::u16string>{artist}));
    const auto blue = U16({"Four", "One", "Two"});
    const struct {
        int sortOrder;
        ColumnFilters filters;
        std::vector<std::u16string> titles;
    } lookups[] = {
        {3, {{COLUMN_ALBUM, album}}, blue},
        {3, {{COLUMN_ALBUM, u"bLUE aLBUM"}}, blue},  // a spelling no song has
        {1, {{COLUMN_ARTIST, artist}}, U16({"Four", "One", "Two", "Other"})},  // by album
        {4, {{COLUMN_GENRE, genre}}, blue},
        {7, {{COLUMN_COMPOSER, composer}}, U16({"Four", "One", "Other", "Two"})},
        {2, {{COLUMN_ARTIST, artist}, {COLUMN_ALBUM, album}}, blue},
        {6, {{COLUMN_GENRE, genre}, {COLUMN_ARTIST, u"weezer"}, {COLUMN_ALBUM, album}}, blue},
        {9, {{COLUMN_COMPOSER, u"RIVERS"}, {COLUMN_ALBUM, u"Green"}}, U16({"Other"})},
    };
    for (const auto& l : lookups) {
        EXPECT_EQ(Query(l.sortOrder, COLUMN_TITLE, l.filters), l.titles) << l.sortOrder;
    }
}

// The spelling a list shows stays when another spelling arrives (even one of a path
// that comes first), after rebuilds, rescans and a restart; it goes with its last song.
TEST_F(LibraryDatabaseTest, TheShownSpellingStaysWhenAnotherArrives) {
    Song("Music/b.mp3", "B|Blue Album|Ann|");
    Start();
    Song("Music/a.mp3", "A|BLUE ALBUM|ANN|");
    db_->FileAdded(u"\\Music\\a.mp3");
    WaitIdle();
    const auto shown = [&] {
        return std::vector<std::vector<std::u16string>>{
            Query(3, COLUMN_ALBUM), Query(2, COLUMN_ALBUM, {{COLUMN_ARTIST, u"ann"}}),
            Query(1, COLUMN_ARTIST), Query(3, COLUMN_TITLE, {{COLUMN_ALBUM, u"Blue Album"}})};
    };
    const std::vector<std::vector<std::u16string>> expected{
        U16({"Blue Album"}), U16({"Blue Album"}), U16({"Ann"}), U16({"A", "B"})};
    EXPECT_EQ(shown(), expected);
    db_->RequestDeviceScan(RescanReads::EveryFile);
    WaitIdle();
    EXPECT_EQ(shown(), expected);

    // After a restart the lists come from the cache file; lookups find every spelling
    // before any scan.
    db_.reset();
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    EXPECT_EQ(shown(), expected);
    Start();
    EXPECT_EQ(shown(), expected);

    std::filesystem::remove(root_ / "Music/b.mp3");
    db_->FileRemoved(u"\\Music\\b.mp3");
    WaitIdle();
    EXPECT_EQ(Query(3, COLUMN_ALBUM), U16({"BLUE ALBUM"}));
    EXPECT_EQ(Query(3, COLUMN_TITLE, {{COLUMN_ALBUM, u"Blue Album"}}), U16({"A"}));
}

// A cache file older than the records (the program ended before saving it) lists a
// spelling no song has any more; that value still leads to its songs.
TEST_F(LibraryDatabaseTest, AnOlderCacheFileStillLeadsToTheSongs) {
    Song("Music/b.mp3", "B|Blue Album|");
    Start();
    ASSERT_TRUE(db_->SaveCaches());
    const std::string cache = "root/Application Data/Velmor/Melodeck/device.cache";
    const std::string saved = dir_.Read(cache);
    Song("Music/b.mp3", "B|BLUE ALBUM|");
    db_->FileAdded(u"\\Music\\b.mp3");
    WaitIdle();
    db_.reset();
    dir_.Write(cache, saved);
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    EXPECT_EQ(Query(3, COLUMN_ALBUM), U16({"Blue Album"}));
    EXPECT_EQ(Query(3, COLUMN_TITLE, {{COLUMN_ALBUM, u"Blue Album"}}), U16({"B"}));
}

TEST_F(LibraryDatabaseTest, LiveChangesFollowTheFolderRules) {
    Start();
    Song("Music/new.mp3", "New");
    db_->FileAdded(u"\\Music\\new.mp3");
    Song("Other/out.mp3", "Out");
    db_->FileAdded(u"\\Other\\out.mp3");  // outside every rule: ignored
    WaitIdle();
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"New"}));

    // Renaming keeps the tags and re-reads the title.
    std::filesystem::rename(root_ / "Music/new.mp3", root_ / "Music/renamed.mp3");
    // The file is renamed on disk before the database is told, so the new path can already be
    // opened when the worker gets to it.
    db_->FileMoved(u"\\Music\\new.mp3", u"\\Music\\renamed.mp3");
    WaitIdle();
    KeyedList songs;
    db_->Query(0, COLUMN_TITLE, {}, &songs);
    std::u16string path;
    ASSERT_TRUE(songs.Get(0, nullptr, &path));
    EXPECT_EQ(path, u"\\Music\\renamed.mp3");

    // A folder moved from outside into the library brings its songs.
    Song("Outside/Box/x.mp3", "X");
    Song("Outside/Box/y.mp3", "Y");
    std::filesystem::rename(root_ / "Outside/Box", root_ / "Music/Box");
    // No event was sent for x.mp3 and y.mp3 while they lay outside, so their records can come only
    // from looking into the moved folder. The title New stays, as the rename left that file's text
    // alone.
    db_->FolderMoved(u"\\Outside\\Box", u"\\Music\\Box");
    WaitIdle();
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"New", "X", "Y"}));

    std::filesystem::remove(root_ / "Music/Box/x.mp3");
    db_->FileRemoved(u"\\Music\\Box\\x.mp3");
    WaitIdle();
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"New", "Y"}));
}

TEST_F(LibraryDatabaseTest, MovesBetweenStoragesNeverCarryAPathIntoTheWrongTable) {
    // The card folder has to exist before Start, so that it is known as card 0 when the song moves
    // onto it.
    std::filesystem::create_directories(cards_ / "SD");
    Start();
    Song("Music/a.mp3", "A");
    db_->FileAdded(u"\\Music\\a.mp3");
    WaitIdle();
    // Device and card folders share one temporary directory, which lets a plain rename stand for a
    // move between storages.
    std::filesystem::rename(root_ / "Music/a.mp3", cards_ / "SD/a.mp3");
    db_->FileMoved(u"\\Music\\a.mp3", u"\\SD\\a.mp3");
    WaitIdle();
    SongInfo info;
    // The device table must hold neither path: the old one would be a stale record, the new one a
    // card path in the wrong table.
    EXPECT_FALSE(db_->DeviceTable().FindSong(u"\\SD\\a.mp3", &info));
    EXPECT_FALSE(db_->DeviceTable().FindSong(u"\\Music\\a.mp3", &info));
    EXPECT_TRUE(db_->Cards().Table(0)->FindSong(u"\\SD\\a.mp3", &info));
}

TEST_F(LibraryDatabaseTest, RemovedCardLeavesTheListsAndReturnsWithItsRecords) {
    CardSong("SD/c.mp3", "Card song");
    Song("Music/d.mp3", "Device song");
    Start();
    ASSERT_EQ(Query(0, COLUMN_TITLE).size(), 2u);

    std::filesystem::rename(cards_ / "SD", dir_.path() / "away");
    db_->MediaChanged();
    // Checked without waiting for the worker: the card's state, the lists and the single playlist
    // reload must be settled when MediaChanged returns.
    EXPECT_EQ(db_->Cards().State(0), CARD_ABSENT);
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"Device song"}));
    EXPECT_EQ(rec_.reloads.load(), 1);
    WaitIdle();

    std::filesystem::rename(dir_.path() / "away", cards_ / "SD");
    // Taken while the card is back on disk but not yet reported, so any write made on its return
    // would count.
    const uint64_t writes = db_->Volume().WriteCount();
    db_->MediaChanged();
    // Queried before WaitIdle, so the card's song has to come from the records kept earlier and
    // not from a new scan.
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"Card song", "Device song"}));
    WaitIdle();
    EXPECT_EQ(db_->Volume().WriteCount(), writes);  // updated in place, nothing rewritten
    EXPECT_EQ(db_->Cards().State(0), CARD_SCANNED);
}

TEST_F(LibraryDatabaseTest, PlaylistFilesGoToThePlaylistManagerWithReports) {
    std::filesystem::create_directories(cards_ / "SD");
    Start();
    // Marks where the reports of the start end; only those after it are compared.
    const std::size_t before = rec_.Codes().size();
    db_->FileAdded(u"\\Playlists\\Mix.asx");
    db_->FileRemoved(u"\\SD\\Playlists\\Old.asx");
    db_->FileMoved(u"\\Playlists\\a.asx", u"\\Playlists\\b.asx");  // tracker says no
    EXPECT_EQ(rec_.playlistCalls,
              (std::vector<std::string>{"32 add \\Playlists\\Mix.asx",
                                        "64 remove \\SD\\Playlists\\Old.asx", "32 moved"}));
    // Read without waiting, so the tracker calls and their reports must be done when the three
    // change calls return. Four codes are expected: 1 and 3 twice, for the add and the removal,
    // and none for the declined move.
    const auto codes = rec_.Codes();
    EXPECT_EQ(
        std::vector<uint32_t>(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()),
        (std::vector<uint32_t>{1, 3, 1, 3}));
    EXPECT_EQ(db_->QueuedChanges(), 0u);
}

TEST_F(LibraryDatabaseTest, StopEndsALongScanPromptlyAndKeepsTheVolumeUsable) {
    for (int i = 0; i < 200; ++i) Song("Music/s" + std::to_string(i) + ".mp3", "t");
    // Slows each read by at least 5 ms. For 200 songs read one after another that is a second or
    // more, so the stop after the third read lands in the middle of the scan.
    reader_.onRead = [](std::u16string_view) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    db_->RequestDeviceScan();
    while (reader_.reads.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    db_->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Wait(0) grants no time, so the worker must already have ended, with the code for a stop,
    // when Stop returns.
    EXPECT_EQ(db_->Wait(0), WorkerThread::kExitStopped);
    db_.reset();

    // Cleared only after the database and its worker are gone, since changing the function while
    // another thread calls it would be a data race.
    reader_.onRead = nullptr;
    LibraryDatabase again(files_, clock_, config_, &reader_);
    ASSERT_TRUE(again.Open(nullptr, nullptr));
    again.RequestDeviceScan();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits by hand because WaitIdle watches db_, which is now null.
    while (!(again.IsIdle() && again.PendingWork() == 0) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The stopped scan may have stored some of the songs. Exactly 200 shows that the second scan
    // added the rest without doubling those.
    EXPECT_EQ(again.DeviceTable().SongCount(), 200);

    // Stopped, then asked to scan again: the worker starts anew and finishes.
    again.Stop();
    Song("Music/late.mp3", "late");
    again.RequestDeviceScan();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (again.DeviceTable().SongCount() < 201 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(again.DeviceTable().SongCount(), 201);
}

// Rewrites a file with new bytes of the same length and puts its modification time
// back, as a tag editor that keeps file times does; returns once the system's status
// change time shows the rewrite (it moves in clock ticks).
void RetagKeepingTime(const std::filesystem::path& file, const std::string& tags) {
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // The new tags must be as long as the old ones, or the size alone would give the rewrite away.
    ASSERT_EQ(static_cast<std::size_t>(before.st_size), tags.size());
    const auto modified = std::filesystem::last_write_time(file);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // "r+b" overwrites the bytes in place. Opening with "wb" would cut the file to nothing
        // first.
        std::FILE* f = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fwrite(tags.data(), 1, tags.size(), f);
        std::fclose(f);
        std::filesystem::last_write_time(file, modified);
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        // Either part may differ: a rewrite just past a full second can have smaller nanoseconds
        // than before. If neither moved, the loop waits another millisecond and rewrites.
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            after.st_ctim.tv_nsec != before.st_ctim.tv_nsec) {
            return;
        }
    }
    FAIL() << "the status change time of " << file << " never moved";
}

// A rescan reads only the files changed since their records were written (one
// rewritten with its modification time put back among them) and ends with the lists,
// the cache files and the reports of a rescan that reads every file.
TEST_F(LibraryDatabaseTest, RescanReadsChangedFilesOnlyAndEndsAsAFullReadWould) {
    db_.reset();
    config_.stampSettleNs = 0;  // the files of a test are seconds old at most
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    ASSERT_TRUE(db_->AttachListener(&rec_));
    Song("Music/same.mp3", "Same|Album|Ann|Pop|Cy");
    Song("Music/retag.mp3", "Old1|Album|Ann|Pop|Cy");
    Song("Music/grow.mp3", "Grow|Album|Ann|Pop|Cy");
    Song("My Documents/gone.mp3", "Gone|Gone album|Bo|Jazz|Cy");
    CardSong("SD/card.mp3", "Card|Card album|Di|Rock|Ed");
    CardSong("SD/retag.mp3", "Old2|Card album|Di|Rock|Ed");
    Start();
    ASSERT_EQ(reader_.reads.load(), 6);

    RetagKeepingTime(root_ / "Music/retag.mp3", "New1|Album|Ann|Ska|Cy");
    RetagKeepingTime(cards_ / "SD/retag.mp3", "New2|Card album|Di|Rock|Ed");
    Song("Music/grow.mp3", "Grown|Album|Ann|Soul|Cy");
    std::filesystem::remove(root_ / "My Documents/gone.mp3");
    Song("My Documents/new.mp3", "New|New album|Bo|Pop|Cy");

    struct Outcome {
        int reads = 0;
        std::vector<uint32_t> reports;
        std::vector<std::pair<std::u16string, std::u16string>> songs;  // title, path
        std::vector<std::vector<std::u16string>> lists;
        std::string caches;
    };
    const auto rescan = [&](RescanReads reads) {
        Outcome o;
        reader_.reads = 0;
        const std::size_t before = rec_.Codes().size();
        // Reading every file scans the present cards again by itself.
        if (reads == RescanReads::ChangedFiles) db_->MediaChanged();
        db_->RequestDeviceScan(reads);
        WaitIdle();
        EXPECT_TRUE(db_->SaveCaches());
        o.reads = reader_.reads.load();
        const auto codes = rec_.Codes();
        // The card scan and the device scan run in one go or, when the worker went idle
        // between the two requests, with a finished report between them: the same work.
        for (auto c = codes.begin() + static_cast<std::ptrdiff_t>(before); c != codes.end(); ++c) {
            if (*c == LIBRARY_UPDATE_STARTED && !o.reports.empty() &&
                o.reports.back() == LIBRARY_UPDATE_FINISHED) {
                o.reports.pop_back();
            }
            o.reports.push_back(*c);
        }
        KeyedList songs;
        db_->Query(0, COLUMN_TITLE, {}, &songs);
        for (const auto& e : songs.Snapshot()) o.songs.emplace_back(e.key, e.value.value_or(u""));
        for (int column : {COLUMN_ALBUM, COLUMN_ARTIST, COLUMN_GENRE, COLUMN_COMPOSER})
            o.lists.push_back(Query(0, column));
        o.caches = dir_.Read("root/Application Data/Velmor/Melodeck/device.cache") + "|" +
                   dir_.Read("root/Application Data/Velmor/Melodeck/SD.cache");
        return o;
    };
    const Outcome quick = rescan(RescanReads::ChangedFiles);
    EXPECT_EQ(quick.reads, 4);  // the two rewritten, the grown and the new file
    const uint64_t writes = db_->Volume().WriteCount();
    const Outcome full = rescan(RescanReads::EveryFile);
    EXPECT_EQ(full.reads, 6);
    EXPECT_EQ(db_->Volume().WriteCount(), writes);  // reading all found nothing to change
    std::vector<std::u16string> titles;
    for (const auto& song : quick.songs) titles.push_back(song.first);
    EXPECT_EQ(titles, U16({"Card", "Grown", "New", "New1", "New2", "Same"}));
    EXPECT_EQ(quick.songs, full.songs);
    EXPECT_EQ(quick.lists, full.lists);
    EXPECT_EQ(quick.lists[2], U16({"Pop", "Rock", "Ska", "Soul"}));
    EXPECT_EQ(quick.caches, full.caches);
    EXPECT_EQ(quick.reports, full.reports);
    // Nothing changed since: the next rescan reads nothing.
    EXPECT_EQ(rescan(RescanReads::ChangedFiles).reads, 0);
}

// The scanner takes FLAC, Ogg Vorbis, Opus and MPEG-4 files with their tags, read by the
// program's own reader, and an M4A named .mp3 as the song it is.
class RealReaderLibraryTest : public LibraryDatabaseTest {
  protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &realReader_);
        ASSERT_TRUE(db_->Open(&rec_, &rec_));
        ASSERT_TRUE(db_->AttachListener(&rec_));
    }
    DeviceSongInfoReader realReader_{files_};
};

TEST_F(RealReaderLibraryTest, SongsOfEveryFormatAreScannedWithTheirTags) {
    using namespace fixtures;
    const auto comment = [](const std::string& title) {
        return vorbis::Comment({"TITLE=" + title, "ARTIST=Ann", "ARTIST=Bo", "ALBUM=Mixed"});
    };
    const auto m4a = [](const std::string& title) {
        return mp4::File(mp4::Item("\xA9nam", {title}) +
                         mp4::Item("\xA9"
                                   "ART",
                                   {"Ann", "Bo"}) +
                         mp4::Item("\xA9"
                                   "alb",
                                   {"Mixed"}));
    };
    Song("Music/a.flac", flac::File({flac::Block(flac::kComment, comment("Flac"), true)}));
    Song("Music/b.ogg", ogg::Stream({ogg::VorbisId(), ogg::VorbisComment(comment("Vorbis"))}));
    Song("Music/c.opus", ogg::Stream({ogg::OpusHead(), ogg::OpusTags(comment("Opus"))}));
    Song("Music/d.m4a", m4a("Mpeg4"));
    Song("Music/e.mp3", m4a("Named mp3"));
    Song("Music/notes.txt", "FLAC");
    Start();
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"Flac", "Mpeg4", "Named mp3", "Opus", "Vorbis"}));
    EXPECT_EQ(Query(0, COLUMN_ARTIST), U16({"Ann / Bo"}));
    EXPECT_EQ(Query(2, COLUMN_TITLE, {{COLUMN_ALBUM, u"Mixed"}}).size(), 5u);
}

}  // namespace
}  // namespace melodeck::test

namespace melodeck::test {
namespace {

// The volume of the program before the album artist and the numbers were stored: the
// same records and stamps in a device table of the six texts.
void MakeOlderVolume(const std::string& hostPath) {
    std::vector<propdb::PropValues> records;
    std::vector<propdb::SortOrderDesc> orders;
    std::vector<propdb::PropertyDesc> properties;
    {
        propdb::PropVolume now;
        ASSERT_TRUE(now.Mount(hostPath, nullptr));
        properties = now.Properties(u"device");
        properties.resize(6);
        orders = now.SortOrders(u"device");
        std::vector<uint32_t> ids;
        for (const auto& p : properties) ids.push_back(p.id);
        ids.push_back(propdb::kRecordStamp);
        now.OpenCursor(u"device", 0)->ReadAll(ids, {}, [&](const std::u16string_view* v) {
            propdb::PropValues r;
            for (std::size_t i = 0; i < ids.size(); ++i)
                r.emplace_back(ids[i], std::u16string(v[i]));
            records.push_back(std::move(r));
            return true;
        });
    }
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(hostPath + end);
    propdb::PropVolume older;
    ASSERT_TRUE(older.Mount(hostPath, nullptr));
    ASSERT_TRUE(older.CreateDatabase(u"device", 0, properties, orders));
    auto cursor = older.OpenCursor(u"device", 0);
    for (const auto& r : records) ASSERT_TRUE(cursor->Append(r));
}

}  // namespace

// An older program's library opens with the new columns added; its records and sort
// orders stay, and the first scan reads every file once (their stamps would say they are
// unchanged) to fill them, the next ones none.
TEST_F(LibraryDatabaseTest, AnOlderVolumeGetsTheNewColumnsFromOneReadOfEveryFile) {
    db_.reset();
    config_.stampSettleNs = 0;  // the files of a test are seconds old at most
    Song("Music/gh1/a.mp3", "A|Greatest Hits|Ann|Pop||Ann|1");
    Song("Music/gh2/b.mp3", "B|Greatest Hits|Ann|Pop||Bob|1");  // on Bob's album
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    Start();
    db_.reset();
    std::string hostPath;
    ASSERT_TRUE(files_.ToHostPath(config_.VolumeFile(), &hostPath));
    MakeOlderVolume(hostPath);

    reader_.reads = 0;
    db_ = std::make_unique<LibraryDatabase>(files_, clock_, config_, &reader_);
    ASSERT_TRUE(db_->Open(&rec_, &rec_));
    EXPECT_EQ(db_->Volume().Properties(u"device").size(), 10u);
    EXPECT_EQ(db_->Volume().SortOrders(u"device").size(), 10u);
    EXPECT_EQ(Query(0, COLUMN_TITLE), U16({"A", "B"}));
    EXPECT_EQ(Query(3, COLUMN_ALBUM), U16({"Greatest Hits"}));  // no owners stored yet
    Start();
    EXPECT_EQ(reader_.reads.load(), 2);
    EXPECT_EQ(Query(3, COLUMN_ALBUM), U16({"Greatest Hits", "Greatest Hits"}));
    SongInfo info;
    ASSERT_TRUE(db_->GetSongInfo(u"\\Music\\gh2\\b.mp3", &info));
    EXPECT_EQ(info.albumArtist, u"Bob");
    EXPECT_EQ(info.track, 1);
    reader_.reads = 0;
    Start();
    EXPECT_EQ(reader_.reads.load(), 0);
}

}  // namespace melodeck::test
