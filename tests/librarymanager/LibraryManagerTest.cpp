// The library manager's life: construction, the forwarded reports, saving, teardown.
#include <gtest/gtest.h>

#include <mutex>

#include "BrowseFixture.h"
#include "playlists/PlaylistManager.h"

namespace melodeck {
namespace {

// OnEvent may append while the test is still reading, so both sides hold mutex whenever they touch
// seen. The codes stay in arrival order, which lets the test ask which came first.
class Codes : public EventListener {
  public:
    // Keeps the code alone and drops the source and the other arguments. The cast to int matches
    // the plain int literals that std::count and EXPECT_EQ compare with.
    void OnEvent(EventSource*, uint32_t code, uintptr_t, void*) override {
        std::lock_guard lock(mutex);
        seen.push_back(static_cast<int>(code));
    }
    std::mutex mutex;
    std::vector<int> seen;
};

class LibraryManagerTest : public test::BrowseFixture {};

TEST_F(LibraryManagerTest, ForwardsTheDatabaseReportsAndSavesOnTeardown) {
    Song("a.mp3", "A|Al|Ar|G|C");
    LibraryManager::Options options;
    options.reader = &reader_;
    options.texts = &strings_;
    auto media = [] { return std::make_unique<FakeMediaPlayerControl>(); };
    // Built by hand here, because the listener has to be attached between construction and
    // StartUpdate. Attached any later, it could miss code 1, which must be the first one seen.
    manager_ =
        std::make_unique<LibraryManager>(&window_, settings_.get(), files_, clock_, media, options);
    ASSERT_TRUE(manager_->IsReady());
    Codes codes;
    manager_->AttachListener(&codes);
    manager_->StartUpdate();
    WaitIdle();
    // Waits for code 2 for at most 200 rounds of 5 ms, about a second. Running out of rounds is no
    // failure in itself: the count further down then finds no 2 and reports it.
    for (int i = 0; i < 200; ++i) {
        {
            // The inner braces release the lock before the sleep. Held through the sleep, it would
            // keep OnEvent waiting and the awaited code out of seen.
            std::lock_guard lock(codes.mutex);
            if (std::count(codes.seen.begin(), codes.seen.end(), 2)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    {
        std::lock_guard lock(codes.mutex);
        // An ASSERT and not an EXPECT, since front() on an empty vector is undefined and the test
        // must end here instead.
        ASSERT_FALSE(codes.seen.empty());
        EXPECT_EQ(codes.seen.front(), 1);
        // Exactly one: a 2 that is reported twice fails just as a missing one does.
        EXPECT_EQ(std::count(codes.seen.begin(), codes.seen.end(), 2), 1);
    }
    // The controller reads its song information through the library.
    SongInfo info;
    EXPECT_EQ(manager_->Player()->GetSongInfo(u"\\My Documents\\a.mp3", &info), 1);
    EXPECT_EQ(info.artist, u"Ar");
    // The two numbers chosen here are the ones looked for after teardown: 2 as saved.index[0] and
    // 3 as saved.viewIndex[0], one level deep.
    ASSERT_TRUE(Choose(2, 3));
    manager_->Stop();
    manager_->SaveCaches();
    // The settings belong to the fixture and outlive the manager, so the path read below is what
    // saving and teardown left behind, not live state.
    manager_.reset();
    BrowsePathState saved;
    settings_->GetBrowsePath(&saved);
    EXPECT_EQ(saved.depth, 1);
    EXPECT_EQ(saved.index[0], 2);
    EXPECT_EQ(saved.viewIndex[0], 3);
    EXPECT_TRUE(files_.Exists(settings_->DeviceCacheFile()));
}

TEST_F(LibraryManagerTest, PlaylistSongsComeFromThePlaylistFile) {
    Song("a.mp3", "Tune A|||");
    Song("b.mp3", "Tune B|||");
    // UTF-16LE text with a byte order mark and CR LF line ends. The songs stand as b, gone, a, so
    // a view that sorted them by name would not match the expected keys.
    const std::string own = "root/Application Data/Velmor/Melodeck/playlists/mix.txt";
    // The missing song's name is not plain text on the host: its title reads as the name.
    dir_.Write(own, text::ToUtf16Le(u"\xFEFF\\My Documents\\b.mp3\r\n"
                                    u"\\My Documents\\gone caf\uF7E9.mp3\r\n"
                                    u"\\My Documents\\a.mp3\r\n"));
    Start();
    ASSERT_TRUE(Choose(1, 0));
    ASSERT_EQ(manager_->CurrentItems()->Count(), 1u);
    ASSERT_TRUE(Choose(0, 0));
    EXPECT_EQ(manager_->CurrentKind(), VIEW_PLAYLIST_SONGS);
    // Tagged songs show their titles, while the missing one falls back to its file name without
    // the extension. U+F7E9 from the file comes out as U+00E9, with the same low byte E9.
    EXPECT_EQ(Keys(), (std::vector<std::u16string>{u"Tune B", u"gone caf\u00E9", u"Tune A"}));
    // Handed over with the check: the missing song is marked, the others play.
    ASSERT_TRUE(Choose(1, 0));
    EXPECT_EQ(manager_->Player()->QueueCount(), 3);
    // The call in the condition does the work, so the body is empty. Draining the requests lets
    // the player try the missing song at index 1 and move on to index 2, a.mp3.
    while (manager_->Player()->ProcessPendingRequest()) {
    }
    EXPECT_EQ(manager_->Player()->GetCurrentIndex(), 2);
}

// Playlist files renamed or removed while the program runs: the playlists view shows
// what lies on the storage, each card's playlists apart from another's of the same name.
TEST_F(LibraryManagerTest, ThePlaylistsViewFollowsPlaylistFilesThatMoveOrGo) {
    Song("a.mp3", "A|||");
    // One text serves all three playlists, because ".." leads from each Playlists folder to the
    // s.mp3 lying beside that folder.
    const std::string asx = "<Ref href=\"..\\s.mp3\"/>\n";
    dir_.Write("root/s.mp3", "");
    dir_.Write("root/Playlists/Mix.asx", asx);
    for (const char* card : {"SD", "CF"}) {
        dir_.Write(std::string("cards/") + card + "/s.mp3", "");
        dir_.Write(std::string("cards/") + card + "/Playlists/Mix.asx", asx);
    }
    Start();
    LibraryDatabase* db = manager_->Database();
    db->MediaChanged();
    WaitIdle();
    ASSERT_TRUE(Choose(1, 0));
    // Compares the full paths held as values, since three lists named Mix could not be told apart
    // by key. Sorting leaves the view's own order out of the comparison.
    const auto shown = [&] {
        std::vector<std::u16string> out;
        for (const auto& e : manager_->CurrentItems()->Snapshot()) out.push_back(*e.value);
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(shown(), test::U16({"\\CF\\Playlists\\Mix.asx", "\\Playlists\\Mix.asx",
                                  "\\SD\\Playlists\\Mix.asx"}));

    // The disk changes first and the database is told afterwards. The view stays open throughout,
    // so shown() must see the new path without another Choose.
    std::filesystem::rename(dir_.path() / "root/Playlists/Mix.asx",
                            dir_.path() / "root/Playlists/Mix2.asx");
    db->FileMoved(u"\\Playlists\\Mix.asx", u"\\Playlists\\Mix2.asx");
    EXPECT_EQ(shown(), test::U16({"\\CF\\Playlists\\Mix.asx", "\\Playlists\\Mix2.asx",
                                  "\\SD\\Playlists\\Mix.asx"}));
    std::filesystem::remove(dir_.path() / "cards/SD/Playlists/Mix.asx");
    db->FileRemoved(u"\\SD\\Playlists\\Mix.asx");
    EXPECT_EQ(shown(), test::U16({"\\CF\\Playlists\\Mix.asx", "\\Playlists\\Mix2.asx"}));
    EXPECT_EQ(Keys(), test::U16({"Mix", "Mix2"}));
}

// Other programs' playlists in "\Playlists": an M3U written with host paths shows
// among the playlists and opens its songs in its order; a PLS that appears while the
// program runs comes in as the file-change intake reports it.
TEST_F(LibraryManagerTest, ForeignPlaylistsShowAndOpenTheirSongs) {
    Song("a.mp3", "Tune A|||");
    Song("b b.mp3", "Tune B|||");
    const std::string docs = dir_.str() + "/root/My Documents";
    // The first entry is an absolute host path with forward slashes, the second a relative one
    // with backslashes. Both must lead to songs the library knows.
    dir_.Write("root/Playlists/Trip.m3u", "#EXTM3U\r\n#EXTINF:1,B\r\n" + docs +
                                              "/b b.mp3\r\n#EXTINF:1,A\r\n"
                                              "..\\My Documents\\a.mp3\r\n");
    Start();
    ASSERT_TRUE(Choose(1, 0));
    EXPECT_EQ(Keys(), test::U16({"Trip"}));
    ASSERT_TRUE(Choose(0, 0));
    EXPECT_EQ(manager_->CurrentKind(), VIEW_PLAYLIST_SONGS);
    // The titles come from the songs' tags: the EXTINF lines say only "B" and "A".
    EXPECT_EQ(Keys(), test::U16({"Tune B", "Tune A"}));
    ASSERT_TRUE(Choose(0, 0));
    EXPECT_EQ(manager_->Player()->QueueCount(), 2);

    ASSERT_TRUE(manager_->GoUp(0, 0));
    dir_.Write("root/Playlists/Later.pls",
               "[playlist]\nFile1=file://" + docs + "/b%20b.mp3\nNumberOfEntries=1\n");
    manager_->Database()->FileAdded(u"\\Playlists\\Later.pls");
    // Later was added last but stands before Trip, so the new list is put in its sorted place and
    // not appended.
    EXPECT_EQ(Keys(), test::U16({"Later", "Trip"}));
}

TEST_F(LibraryManagerTest, TheQueueSurvivesARestartPausedAtTheSavedSong) {
    Song("a.mp3", "A|||");
    Song("b.mp3", "B|||");
    Song("c.mp3", "C|||");
    Start();
    ASSERT_TRUE(Choose(0, 0));
    ASSERT_TRUE(Choose(2, 0));
    PlaybackController* player = manager_->Player();
    player->SetRepeat(true);
    ASSERT_EQ(player->SaveNowPlaying(), 1);
    EXPECT_EQ(settings_->NowPlayingIndex(), 2);
    EXPECT_EQ(settings_->LoopMode(), 1);
    manager_.reset();
    // Removed between the two runs, so that the restored queue holds a song that no longer exists.
    std::filesystem::remove(dir_.path() / "root/My Documents/a.mp3");  // gone meanwhile
    Start();
    // The earlier pointer belonged to the manager just destroyed, so the player has to be fetched
    // again.
    player = manager_->Player();
    EXPECT_TRUE(player->GetRepeat());
    ASSERT_EQ(player->RestoreNowPlaying(), 1);
    // The missing song keeps its place. Were it dropped, two songs would remain and the saved
    // index 2 would lie past the end, as c.mp3 would have moved to 1.
    EXPECT_EQ(player->QueueCount(), 3);
    EXPECT_EQ(player->GetCurrentIndex(), 2);
    EXPECT_TRUE(player->IsSwitching());  // loaded silently, to wait paused at its start
    EXPECT_EQ(player->Adapter()->OutputVolume(), 0);
}

TEST_F(LibraryManagerTest, WithoutSettingsItIsNotReady) {
    LibraryManager manager(&window_, nullptr, files_, clock_, nullptr);
    EXPECT_FALSE(manager.IsReady());
    // Without settings there is no list at all, not an empty one, so a caller has to test IsReady
    // or the pointer first.
    EXPECT_EQ(manager.CurrentItems(), nullptr);
}

}  // namespace
}  // namespace melodeck
