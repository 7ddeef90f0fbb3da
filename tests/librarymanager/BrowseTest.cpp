// The browse tree over a real temporary library: its shape, disabled empty categories,
// walking down and up, choosing songs, the saved path after a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "BrowseFixture.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

using test::U16;

class BrowseTest : public test::BrowseFixture {
  protected:
    void Library() {
        Song("a1.mp3", "Alpha|First|Ann|Rock|");
        Song("a2.mp3", "Beta|First|Ann|Rock|");
        Song("a3.mp3", "Gamma|Second|Ann|Pop|");
        Song("b1.mp3", "Delta|Other|Bob|Pop|");
        Song("c1.wma", "Epsilon||Cid||");
        Start();
    }
};

TEST_F(BrowseTest, TheTreeIsBuiltAsTabled) {
    Song("x.mp3", "T|A|B|G|C");
    Start();
    ContentView* root = manager_->Root();
    struct Expect {
        int child;
        int32_t kind;
        int32_t viewClass;
        int32_t sort, shows;
        std::vector<int32_t> filters;
    };
    const Expect children[] = {
        {0, VIEW_SONG_LIST, VIEW_CLASS_LIBRARY, 0, COLUMN_TITLE, {}},
        {1, VIEW_PLAYLISTS, VIEW_CLASS_PLAYLISTS, 0, COLUMN_PLAYLIST, {}},
        {2, VIEW_CATEGORY_LIST, VIEW_CLASS_LIBRARY, 1, COLUMN_ARTIST, {}},
        {3, VIEW_CATEGORY_LIST, VIEW_CLASS_LIBRARY, 3, COLUMN_ALBUM, {}},
        {4, VIEW_CATEGORY_LIST, VIEW_CLASS_LIBRARY, 4, COLUMN_GENRE, {}},
        {5, VIEW_CATEGORY_LIST, VIEW_CLASS_LIBRARY, 7, COLUMN_COMPOSER, {}},
    };
    EXPECT_EQ(root->Kind(), VIEW_CATEGORY_LIST);
    EXPECT_EQ(root->Title(), u"Music");
    for (const Expect& e : children) {
        ContentView* v = root->ChildFor(e.child);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Kind(), e.kind) << e.child;
        EXPECT_EQ(v->Class(), e.viewClass) << e.child;
        EXPECT_EQ(v->Query().sortOrder, e.sort) << e.child;
        EXPECT_EQ(v->Query().displayColumn, e.shows) << e.child;
        EXPECT_EQ(v->Depth(), 1);
        EXPECT_EQ(v->PositionInParent(), e.child);
    }
    EXPECT_EQ(root->ChildFor(6), nullptr);
    // Deepest branch: composers -> composer -> albums -> album (filters 5, 1, sort 9).
    ContentView* album = root->ChildFor(5)->ChildFor(0)->ChildFor(2)->ChildFor(7);
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->Depth(), 4);
    EXPECT_EQ(album->Query().sortOrder, 9);
    EXPECT_EQ(album->Query().filterColumns, (std::vector<int32_t>{COLUMN_COMPOSER, COLUMN_ALBUM}));
    // Genre -> artist -> album carries three filters.
    ContentView* genreAlbum = root->ChildFor(4)->ChildFor(3)->ChildFor(1)->ChildFor(2);
    ASSERT_NE(genreAlbum, nullptr);
    EXPECT_EQ(genreAlbum->Query().filterColumns,
              (std::vector<int32_t>{COLUMN_GENRE, COLUMN_ARTIST, COLUMN_ALBUM}));
}

TEST_F(BrowseTest, EmptyCategoriesAreDisabledButPlaylistsNever) {
    Song("a.mp3", "A|Al|Ar|Rock|");  // no composer, no playlists
    Start();
    EXPECT_EQ(Keys(), U16({"All songs", "Playlists", "Artists", "Albums", "Genres", "Composers"}));
    // The fixed items lead further, like the category values; empty ones are disabled.
    EXPECT_EQ(Flags(), (std::vector<uint32_t>{1, 1, 1, 1, 1, 2}));
    EXPECT_FALSE(Choose(5, 0));
    EXPECT_EQ(manager_->CurrentDepth(), 0);
    EXPECT_EQ(manager_->CurrentView(), manager_->Root());
    EXPECT_TRUE(Choose(1, 0));  // playlists open even when there are none
    EXPECT_EQ(manager_->CurrentKind(), VIEW_PLAYLISTS);
}

TEST_F(BrowseTest, WalkingDownFiltersAndTitlesTheViews) {
    Library();
    ASSERT_TRUE(Choose(2, 0));  // artists
    EXPECT_EQ(Keys(), U16({"Ann", "Bob", "Cid"}));
    ASSERT_TRUE(Choose(0, 0));  // Ann: all songs, then her albums
    EXPECT_EQ(Keys(), U16({"All songs", "First", "Second"}));
    EXPECT_EQ(Flags(), (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Ann");  // set by the refresh
    ASSERT_TRUE(Choose(1, 0));                    // First by Ann
    EXPECT_EQ(manager_->CurrentKind(), VIEW_SONG_LIST);
    EXPECT_EQ(Keys(), U16({"Alpha", "Beta"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"First");
    EXPECT_EQ(manager_->CurrentDepth(), 3);
    EXPECT_TRUE(manager_->GoUp(0, 0));
    ASSERT_TRUE(Choose(0, 0));  // all of Ann's songs
    EXPECT_EQ(Keys(), U16({"Alpha", "Beta", "Gamma"}));
    manager_->GoToRoot(0, 0);
    ASSERT_TRUE(Choose(4, 0));  // genres
    ASSERT_TRUE(Choose(0, 0));  // Pop: all songs, then its artists
    EXPECT_EQ(Keys(), U16({"All songs", "Ann", "Bob"}));
}

TEST_F(BrowseTest, APlaylistsSongsAreTitledByItsName) {
    Song("a.mp3", "Alpha|First|Ann|Pop|");
    dir_.Write("root/Application Data/Velmor/Melodeck/playlists/Vol. 2",
               text::ToUtf16Le(u"\uFEFF\\My Documents\\a.mp3\r\n"));
    dir_.Write("root/Playlists/Road Trip.asx", "<Ref href=\"..\\My Documents\\a.mp3\"/>\n");
    Start();
    manager_->Database()->MediaChanged();  // the device's playlists folder
    WaitIdle();
    // Not their files' device paths; an own playlist's name keeps its dot.
    for (const std::u16string title : {u"Road Trip", u"Vol. 2"}) {
        ASSERT_TRUE(Choose(1, 0));  // playlists
        const std::vector<std::u16string> rows = Keys();
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& key) { return key.starts_with(title); });
        ASSERT_NE(row, rows.end()) << text::ToUtf8(title);
        ASSERT_TRUE(Choose(static_cast<int32_t>(row - rows.begin()), 0));
        EXPECT_EQ(Keys(), U16({"Alpha"}));
        EXPECT_EQ(manager_->CurrentTitle(), title);
        manager_->GoToRoot(1, 0);
    }
}

// Every list of the library and the playlists come in the user's alphabet: German
// umlauts beside their base letters, numbers as numbers, case not first.
TEST_F(BrowseTest, ListsComeInTheOrderOfTheUsersLocale) {
    collationLocale_ = "de_DE.UTF-8";
    Song("1.mp3", "Song 10|Vol. 10|Zoë|Übung|Bäcker");
    Song("2.mp3", "Song 2|Vol. 9|Ödön|Ulk|Bach");
    Song("3.mp3", "song 1|Öl|Oscar|Tanz|Brahms");
    Song("4.mp3", "Ödön|Oper|Abba|Tanz|Bach");
    Song("5.mp3", "Oscar|Öl|Ärzte|Ulk|Brahms");
    for (const char* name : {"Zeit", "Öl", "Oper"})
        dir_.Write(std::string("root/Application Data/Velmor/Melodeck/playlists/") + name, "");
    Start();
    const struct {
        int item;
        std::vector<std::u16string> keys;
    } lists[] = {
        {0, U16({"Ödön", "Oscar", "song 1", "Song 2", "Song 10"})},
        {1, U16({"Öl", "Oper", "Zeit"})},
        {2, U16({"Abba", "Ärzte", "Ödön", "Oscar", "Zoë"})},
        {3, U16({"Öl", "Oper", "Vol. 9", "Vol. 10"})},
        {4, U16({"Tanz", "Übung", "Ulk"})},
        {5, U16({"Bach", "Bäcker", "Brahms"})},
    };
    for (const auto& l : lists) {
        ASSERT_TRUE(Choose(l.item, 0)) << l.item;
        EXPECT_EQ(Keys(), l.keys) << l.item;
        manager_->GoToRoot(l.item, 0);
    }
}

TEST_F(BrowseTest, ChoosingASongHandsTheListOnceUntilItIsRefreshed) {
    Library();
    ASSERT_TRUE(Choose(0, 0));  // all songs
    ASSERT_EQ(manager_->CurrentItems()->Count(), 5u);
    ASSERT_TRUE(Choose(2, 0));
    EXPECT_EQ(window_.playerShown, 1);
    EXPECT_EQ(PlaylistLoads(), 1);
    EXPECT_EQ(manager_->Player()->QueueCount(), 5);
    EXPECT_EQ(manager_->Player()->GetCurrentIndex(), 2);
    EXPECT_TRUE(manager_->IsPlayingPath());
    fake_->Pump();
    ASSERT_TRUE(Choose(4, 0));  // same list: no new queue
    EXPECT_EQ(PlaylistLoads(), 1);
    EXPECT_EQ(manager_->Player()->GetCurrentIndex(), 4);
    Song("f1.mp3", "Zeta|||");  // the list changes with the next scan
    manager_->StartUpdate();
    WaitIdle();
    ASSERT_EQ(manager_->CurrentItems()->Count(), 6u);
    ASSERT_TRUE(Choose(1, 0));  // refreshed list: handed over again
    EXPECT_EQ(PlaylistLoads(), 2);
    EXPECT_EQ(manager_->Player()->QueueCount(), 6);
    EXPECT_TRUE(manager_->GoUp(1, 0));
    EXPECT_FALSE(manager_->IsPlayingPath());
}

TEST_F(BrowseTest, ChoosingAnotherItemClearsTheDeeperPositions) {
    Library();
    ASSERT_TRUE(Choose(2, 0));
    ASSERT_TRUE(Choose(0, 0));
    manager_->SetPosition(2, 1);
    EXPECT_TRUE(manager_->GoUp(2, 1));
    EXPECT_TRUE(manager_->GoUp(2, 0));
    // Same item again: the saved deeper positions stay.
    ASSERT_TRUE(Choose(2, 0));
    EXPECT_EQ(manager_->CurrentPath().index[2], 2);
    EXPECT_TRUE(manager_->GoUp(2, 0));
    ASSERT_TRUE(Choose(3, 0));  // another item: levels below are reset
    EXPECT_EQ(manager_->CurrentPath().index[2], 0);
    EXPECT_EQ(manager_->CurrentPath().viewIndex[2], 0);
}

TEST_F(BrowseTest, TheSavedPathIsRestoredAfterARestart) {
    Library();
    ASSERT_TRUE(Choose(3, 0));  // albums
    ASSERT_TRUE(Choose(1, 0));  // "Other"
    EXPECT_EQ(Keys(), U16({"Delta"}));
    manager_.reset();  // puts both paths back into the settings
    Start();
    manager_->Restore();
    EXPECT_EQ(manager_->CurrentDepth(), 2);
    EXPECT_EQ(Keys(), U16({"Delta"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Other");
    // A saved index that leads nowhere now restores to the root.
    BrowsePathState path = manager_->CurrentPath();
    manager_.reset();
    path.index[1] = 40;
    settings_->SetBrowsePath(path);
    Start();
    manager_->Restore();
    EXPECT_EQ(manager_->CurrentDepth(), 0);
    EXPECT_EQ(manager_->CurrentView(), manager_->Root());
}

TEST_F(BrowseTest, GoToPlayingListKeepsAVisibleSelection) {
    for (int i = 0; i < 20; ++i) {
        Song("s" + std::to_string(100 + i) + ".mp3", "Song " + std::to_string(100 + i) + "|||");
    }
    Start();
    ASSERT_TRUE(Choose(0, 0));
    manager_->CurrentItems();
    ASSERT_TRUE(Choose(3, 1));  // row 3 chosen, first visible row 1
    manager_->GoToRoot(0, 0);
    manager_->GoToPlayingList();
    EXPECT_EQ(manager_->CurrentDepth(), 1);
    EXPECT_EQ(manager_->Index(), 3);
    EXPECT_EQ(manager_->ViewIndex(), 1);
    manager_->Player()->PlayIndex(15, false);  // far below the saved page
    manager_->GoToRoot(0, 0);
    manager_->GoToPlayingList();
    EXPECT_EQ(manager_->Index(), 15);
    EXPECT_EQ(manager_->ViewIndex(), 12);
    EXPECT_TRUE(manager_->IsPlayingPath());
}

TEST_F(BrowseTest, PlayAllHandsEverySongAndMarksTheAllSongsPath) {
    Library();
    ASSERT_TRUE(manager_->PlayAll(true));
    EXPECT_EQ(manager_->Player()->QueueCount(), 5);
    EXPECT_EQ(manager_->PlayingSourcePath().depth, 1);
    EXPECT_EQ(manager_->PlayingSourcePath().index[0], 0);
    EXPECT_FALSE(manager_->Player()->IsSwitching());
    ASSERT_TRUE(manager_->PlayAll(false));  // without switching: a silent start
    EXPECT_TRUE(manager_->Player()->IsSwitching());
}

}  // namespace
}  // namespace melodeck

namespace melodeck {
namespace {

class AlbumBrowseTest : public test::BrowseFixture {
  protected:
    // Fields: title|album|artist|genre|composer|album artist|track|disc.
    void Library() {
        Song("gf/a.mp3", "Alpha|Freiheit|Ann|Rock|||2|1");
        Song("gf/b.mp3", "Beta|Freiheit|Ann|Rock|||1|1");
        Song("gf/c.mp3", "Gamma|Freiheit|Ann|Rock|||1|2");
        Song("gf/d.mp3", "Delta|Freiheit|Ann|Rock|||10|1");
        Song("ann/h.mp3", "Hit A|Greatest Hits|Ann|Pop|");
        Song("bob/h.mp3", "Hit B|Greatest Hits|Bob|Pop|");
        Song("nobody/h.mp3", "Hit C|Greatest Hits|||");  // no one's: its owner is empty
        Song("mix/1.mp3", "Mix 1|Bravo|Cid|Pop|");       // one folder, two artists
        Song("mix/2.mp3", "Mix 2|Bravo|Dan|Pop|");
        Song("va1/1.mp3", "Va 1|Hits 2000|Eve|Pop||Various Artists");
        Song("va2/1.mp3", "Va 2|Hits 2000|Fay|Pop||various artists");
        Start();
    }
    std::vector<std::u16string> Values() {
        std::vector<std::u16string> out;
        for (const auto& e : manager_->CurrentItems()->Snapshot()) {
            out.push_back((e.flags & kEntryOwner) ? e.value.value_or(u"?") : u"-");
        }
        return out;
    }
};

// An album's songs come by disc, then track, then title, and so they are queued; an
// artist's by album, then so; all songs stay in title order.
TEST_F(AlbumBrowseTest, AlbumsAndArtistsAreListedAndQueuedInTrackOrder) {
    Library();
    ASSERT_TRUE(Choose(3));  // albums
    ASSERT_TRUE(Choose(1));  // Freiheit
    EXPECT_EQ(Keys(), U16({"Beta", "Alpha", "Delta", "Gamma"}));
    ASSERT_TRUE(Choose(0));
    std::vector<std::u16string> queued;
    for (int i = 0; i < manager_->Player()->QueueCount(); ++i) {
        std::u16string path;
        manager_->Player()->PlayIndex(i, true);
        manager_->Player()->GetCurrentPath(&path);
        queued.push_back(path.substr(path.rfind(u'\\') + 1));
    }
    EXPECT_EQ(queued, U16({"b.mp3", "a.mp3", "d.mp3", "c.mp3"}));
    manager_->GoToRoot(0, 0);
    ASSERT_TRUE(Choose(2));  // artists
    ASSERT_TRUE(Choose(0));  // Ann
    ASSERT_TRUE(Choose(0));  // all her songs
    EXPECT_EQ(Keys(), U16({"Beta", "Alpha", "Delta", "Gamma", "Hit A"}));
    manager_->GoToRoot(0, 0);
    ASSERT_TRUE(Choose(0));
    EXPECT_EQ(Keys(), U16({"Alpha", "Beta", "Delta", "Gamma", "Hit A", "Hit B", "Hit C", "Mix 1",
                           "Mix 2", "Va 1", "Va 2"}));
}

// Two artists' albums of one name are two, each shown with whose it is and leading to
// its own songs; one folder's album of several artists, and songs sharing the album
// artist "Various Artists", are one compilation.
TEST_F(AlbumBrowseTest, AlbumsAreToldApartByAlbumArtistOrArtist) {
    Library();
    ASSERT_TRUE(Choose(3));
    EXPECT_EQ(Keys(), U16({"Bravo", "Freiheit", "Greatest Hits", "Greatest Hits", "Greatest Hits",
                           "Hits 2000"}));
    EXPECT_EQ(Values(), U16({"-", "-", "", "Ann", "Bob", "-"}));
    ASSERT_TRUE(Choose(2));
    EXPECT_EQ(Keys(), U16({"Hit C"}));
    ASSERT_TRUE(manager_->GoUp(2, 0));
    ASSERT_TRUE(Choose(4));
    EXPECT_EQ(Keys(), U16({"Hit B"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Greatest Hits");
    ASSERT_TRUE(manager_->GoUp(4, 0));
    ASSERT_TRUE(Choose(0));
    EXPECT_EQ(Keys(), U16({"Mix 1", "Mix 2"}));
    ASSERT_TRUE(manager_->GoUp(0, 0));
    ASSERT_TRUE(Choose(5));
    EXPECT_EQ(Keys(), U16({"Va 1", "Va 2"}));
}

// Songs without an artist, album or genre are found under the unknown one, last in
// its list, and the views it opens are titled by it.
TEST_F(AlbumBrowseTest, SongsWithoutTagsAreListedUnderTheUnknownValues) {
    Song("x.mp3", "Lonely||||");
    Song("y.mp3", "Known|Al|Ar|Rock|");
    Start();
    ASSERT_TRUE(Choose(2));
    EXPECT_EQ(Keys(), U16({"Ar", "Unknown artist"}));
    EXPECT_EQ(Flags().back(), kItemCategory | kItemUnknown);
    ASSERT_TRUE(Choose(1));
    EXPECT_EQ(Keys(), U16({"All songs", "Unknown album"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Unknown artist");
    ASSERT_TRUE(Choose(1));
    EXPECT_EQ(Keys(), U16({"Lonely"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Unknown album");
    manager_->GoToRoot(0, 0);
    ASSERT_TRUE(Choose(3));
    EXPECT_EQ(Keys(), U16({"Al", "Unknown album"}));
    ASSERT_TRUE(Choose(1));
    EXPECT_EQ(Keys(), U16({"Lonely"}));
    manager_->GoToRoot(0, 0);
    ASSERT_TRUE(Choose(4));
    EXPECT_EQ(Keys(), U16({"Rock", "Unknown genre"}));
    ASSERT_TRUE(Choose(1));
    EXPECT_EQ(Keys(), U16({"All songs", "Unknown artist"}));
    ASSERT_TRUE(Choose(0));
    EXPECT_EQ(Keys(), U16({"Lonely"}));
}

}  // namespace
}  // namespace melodeck
