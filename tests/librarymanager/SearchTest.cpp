// The library's search: the matcher's folding and narrowing over plain lists, and the
// result rows, their order and what choosing them does over a real temporary library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "containers/KeyedList.h"
#include "librarymanager/LibrarySearch.h"
#include "librarymanager/SearchIndex.h"
#include "platform/text/Text.h"
#include "playback/PlaybackController.h"

namespace melodeck {
namespace {

using test::U16;

std::vector<std::u16string> Found(SearchIndex& index, int group, std::u16string_view query) {
    std::vector<std::u16string> out;
    for (uint32_t i : index.Find(query)[static_cast<std::size_t>(group)]) {
        out.emplace_back(index.Key(group, i));
    }
    return out;
}

void Fill(KeyedList* list, const std::vector<std::u16string>& keys) {
    for (const auto& key : keys) list->Add(key, u"\\" + key + u".mp3", 0);
}

TEST(SearchIndexTest, FindsWhatTheTextsHoldCaseAndAccentsAside) {
    KeyedList artists, albums, songs;
    Fill(&artists, U16({"Zoë Ñandú", "The Lanterns", "Ödön Király"}));
    Fill(&albums, U16({"Café Señor", "Déjà Vu"}));
    Fill(&songs, U16({"Über den Fluss", "Corazón de Café", "東京タワー", "ＦＵＬＬ", "Tidewater",
                      "Ça Va"}));
    SearchIndex index;
    index.Build(artists, albums, songs);
    const struct {
        const char* query;
        int group;
        std::vector<std::u16string> found;
    } cases[] = {
        {"uber", SEARCH_SONGS, U16({"Über den Fluss"})},   // accent folded
        {"CAFE", SEARCH_SONGS, U16({"Corazón de Café"})},  // case and accent
        {"cafe", SEARCH_ALBUMS, U16({"Café Señor"})},      // each group on its own
        {"nandu", SEARCH_ARTISTS, U16({"Zoë Ñandú"})},     // anywhere in the text
        {"ODÖN", SEARCH_ARTISTS, U16({"Ödön Király"})},    // accented query
        {"京タ", SEARCH_SONGS, U16({"東京タワー"})},       // CJK
        {"ｆｕｌｌ", SEARCH_SONGS, U16({"ＦＵＬＬ"})},     // full width, case folded
        {"de", SEARCH_SONGS, U16({"Über den Fluss", "Corazón de Café", "Tidewater"})},
        {"ca", SEARCH_SONGS, U16({"Corazón de Café", "Ça Va"})},  // in list order
        {"café x", SEARCH_SONGS, {}},
        {"", SEARCH_SONGS, {}},
        {"   ", SEARCH_ARTISTS, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Found(index, c.group, text::U(c.query)), c.found) << c.query;
    }
}

// Narrowing keeps earlier results: typing on, taking letters away and typing something
// else find what a fresh index finds.
TEST(SearchIndexTest, TypingOnAndBackFindsWhatAFreshSearchFinds) {
    KeyedList artists, albums, songs;
    std::vector<std::u16string> titles;
    for (int i = 0; i < 3000; ++i) titles.push_back(text::U("Song " + std::to_string(i)));
    Fill(&songs, titles);
    SearchIndex typed;
    typed.Build(artists, albums, songs);
    for (const char* query : {"s", "so", "song 1", "song 12", "song 1", "ong 2", "2", "", "9"}) {
        SearchIndex fresh;
        fresh.Build(artists, albums, songs);
        EXPECT_EQ(Found(typed, SEARCH_SONGS, text::U(query)),
                  Found(fresh, SEARCH_SONGS, text::U(query)))
            << query;
    }
    EXPECT_EQ(typed.Find(u"s")[SEARCH_SONGS].size(), 3000u);  // every song, none lost
}

class SearchTest : public test::BrowseFixture {
  protected:
    void Library() {
        Song("a1.mp3", "Harbour Lights|Night Ferry|The Lanterns|Rock|");
        Song("a2.mp3", "Kites|Paper Suns|The Lanterns|Rock|");
        Song("b1.mp3", "Mañana Azul|Café Señor|Zoë Ñandú|Latin|");
        Song("b2.mp3", "Corazón de Café|Café Señor|Zoë Ñandú|Latin|");
        Song("c1.mp3", "Apogee|Low Orbit|Kestrel Dawn|Electronic|");
        Start();
        search_ = std::make_unique<LibrarySearch>(
            *manager_, std::array<std::u16string, kSearchGroups>{u"A", u"B", u"S"});
        search_->Prepare();
    }
    std::vector<std::u16string> Rows() {
        std::vector<std::u16string> out;
        for (const auto& e : search_->Rows().Snapshot()) out.push_back(e.key);
        return out;
    }
    int RowOf(std::u16string_view key) {
        const auto rows = Rows();
        return static_cast<int>(std::find(rows.begin(), rows.end(), key) - rows.begin());
    }
    std::unique_ptr<LibrarySearch> search_;
};

TEST_F(SearchTest, ResultsComeGroupedUnderHeadingsInTheListsOrder) {
    Library();
    search_->Update(u"an");
    EXPECT_EQ(Rows(), U16({"A", "The Lanterns", "Zoë Ñandú", "S", "Mañana Azul"}));
    EXPECT_EQ(search_->KindOf(0), LibrarySearch::ROW_HEADING);
    EXPECT_EQ(search_->KindOf(1), LibrarySearch::ROW_ARTIST);
    EXPECT_EQ(search_->KindOf(4), LibrarySearch::ROW_SONG);
    EXPECT_EQ(search_->ChoosableRow(0, 1), 1);
    EXPECT_EQ(search_->ChoosableRow(3, -1), 2);
    EXPECT_EQ(search_->ChoosableRow(0, -1), -1);
    search_->Update(u"cafe");
    EXPECT_EQ(Rows(), U16({"B", "Café Señor", "S", "Corazón de Café"}));
    search_->Update(u"");
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SearchTest, AChosenSongPlaysWithTheResultsSongsAsTheQueue) {
    Library();
    ASSERT_TRUE(Choose(0, 0));  // All songs is played first
    ASSERT_TRUE(Choose(0, 0));
    search_->Update(u"a");  // four songs hold an "a"; the second of them is chosen
    ASSERT_TRUE(search_->Choose(RowOf(u"Corazón de Café")));
    EXPECT_EQ(window_.playerShown, 2);
    EXPECT_EQ(manager_->Player()->QueueCount(), 4);
    EXPECT_EQ(manager_->Player()->GetCurrentIndex(), 1);
    std::u16string path;
    ASSERT_TRUE(manager_->Player()->GetCurrentPath(&path));
    EXPECT_EQ(path, u"\\My Documents\\b2.mp3");
    // All songs, unchanged since it was played, is not the queue any more: choosing in
    // it hands it over again.
    const int loads = PlaylistLoads();
    ASSERT_TRUE(Choose(4, 0));
    EXPECT_EQ(PlaylistLoads(), loads + 1);
    EXPECT_EQ(manager_->Player()->QueueCount(), 5);
    EXPECT_FALSE(search_->Choose(0));  // a heading plays nothing
}

TEST_F(SearchTest, AChosenArtistOrAlbumIsOpenedAsItsListOpensIt) {
    Library();
    search_->Update(u"nandu");
    ASSERT_TRUE(search_->Choose(RowOf(u"Zoë Ñandú")));
    EXPECT_EQ(Keys(), U16({"All songs", "Café Señor"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Zoë Ñandú");
    ASSERT_TRUE(manager_->GoUp(0, 0));  // the way back finds the artist chosen
    EXPECT_EQ(Keys()[static_cast<std::size_t>(manager_->Index())], u"Zoë Ñandú");
    search_->Update(u"orbit");
    ASSERT_TRUE(search_->Choose(RowOf(u"Low Orbit")));
    EXPECT_EQ(Keys(), U16({"Apogee"}));
    EXPECT_EQ(manager_->CurrentTitle(), u"Low Orbit");
}

}  // namespace
}  // namespace melodeck
