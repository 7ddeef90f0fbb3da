// The search view in the main window: typed characters, digits included, go into the
// field and the results follow; the keys move over the headings, Enter plays, Back
// returns to the library where it was.
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/window/Messages.h"
#include "screens/BrowserPanel.h"

namespace melodeck::test {
namespace {

constexpr uint32_t kCommandSearch = 2032;

class SearchViewTest : public ShellFixture {
  protected:
    void Type(std::u16string_view text) {
        for (char16_t unit : text) {
            system_->InjectChar(unit);
            Settle();
        }
    }
    std::vector<std::u16string> Rows() {
        std::vector<std::u16string> out;
        KeyedList* items = window_->Browser()->Items();
        for (const auto& e : items ? items->Snapshot() : std::vector<KeyedEntry>{}) {
            out.push_back(e.key);
        }
        return out;
    }
    void OpenSearch() {
        system_->PostMessage(window_->Window(), WM_COMMAND, kCommandSearch, 0);
        Settle();
        ASSERT_EQ(window_->CurrentViewNumber(), WORK_VIEW_SEARCH);
    }
};

TEST_F(SearchViewTest, TypingFindsAndEnterPlaysNotThePlayerKeys) {
    ThreeSongs();
    Start();
    window_->Browser()->Select(2);  // Artists, where the user stands
    OpenSearch();
    Key('2');  // the play key elsewhere: here it is typed
    Type(u"2");
    EXPECT_EQ(Published(u"status"), 2u);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Nothing found"}));
    Key(VK_BACK);
    EXPECT_TRUE(Rows().empty());
    Type(u"A");  // the lists' type-to-find does not take the letters either
    EXPECT_TRUE(window_->Browser()->TypedText().empty());
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Artists", u"Ann", u"Songs", u"Alpha", u"Beta",
                                                   u"Gamma"}));
    EXPECT_EQ(window_->Browser()->GetSelection(), 1);
    Key(VK_DOWN);  // over the songs' heading
    EXPECT_EQ(window_->Browser()->GetSelection(), 3);
    Key(VK_UP);
    Key(VK_UP);  // round the top, past the first heading
    EXPECT_EQ(window_->Browser()->GetSelection(), 5);
    Type(u"m");  // "am": Gamma alone
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Songs", u"Gamma"}));
    Key(VK_RETURN);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_PLAYER);
    EXPECT_EQ(PublishedText(u"title"), u"Gamma");
    EXPECT_EQ(Controller()->QueueCount(), 1);
}

TEST_F(SearchViewTest, BackReturnsToTheLibraryWhereItWas) {
    ThreeSongs();
    Start();
    window_->Browser()->Select(2);
    OpenSearch();
    Type(u"ann");
    Key(VK_ESCAPE);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(Rows()[0], u"All songs");
    EXPECT_EQ(window_->Browser()->GetSelection(), 2);
    // The field is gone and the keys are the browser's again.
    Key(VK_RETURN);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    // Opened again, the last query is there (typing replaces it); an artist opens in the
    // browser.
    OpenSearch();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Artists", u"Ann"}));
    Key(VK_RETURN);
    EXPECT_EQ(window_->CurrentViewNumber(), WORK_VIEW_BROWSER);
    EXPECT_EQ(window_->Title(), u"Ann");
}

}  // namespace
}  // namespace melodeck::test
