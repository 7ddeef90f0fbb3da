/*
 * Runs the search view by joining a text field, a library search and the browser panel that shows
 * the rows. A change in the field arrives as EN_CHANGE in OnCommand, which calls ShowResults to
 * run the query and hand the panel either the result rows or the single row of nothing_. Moving
 * and choosing work only while the panel shows the result rows, tested by comparing list
 * addresses. Enter creates the field on its first run and later runs reuse it; until then the
 * query reads as empty and Layout does nothing.
 */
#include "screens/SearchViewHandler.h"

#include <algorithm>

#include "librarymanager/ContentView.h"
#include "librarymanager/LibraryManager.h"
#include "platform/text/Text.h"
#include "platform/window/EditControl.h"
#include "platform/window/MenuBar.h"
#include "platform/window/Messages.h"
#include "screens/BrowserPanel.h"
#include "screens/ScreenHost.h"
#include "settings/StringTable.h"

namespace melodeck {
namespace {

constexpr uint32_t kCmdChoose = 145;
constexpr uint32_t kCmdBack = 143;

constexpr uint32_t kTextArtists = 228;
constexpr uint32_t kTextAlbums = 229;
constexpr uint32_t kTextSearch = 5260;
constexpr uint32_t kTextSongs = 5261;
constexpr uint32_t kTextNothingFound = 5262;

constexpr int kEnterBrowserRestore = 2;  // the browser's row and first row come back
constexpr int kFieldInset = 8;
constexpr int kFieldMaxHeight = 40;

std::array<std::u16string, kSearchGroups> Headings(StringTable& strings) {
    return {std::u16string(strings.Text(kTextArtists)), std::u16string(strings.Text(kTextAlbums)),
            std::u16string(strings.Text(kTextSongs))};
}

}  // namespace

SearchViewHandler::SearchViewHandler(WindowSystem& system, ScreenHost* host, BrowserPanel* panel,
                                     StringTable& strings, LibraryManager* library)
    : system_(system),
      host_(host),
      panel_(panel),
      strings_(strings),
      library_(library),
      search_(*library, Headings(strings)) {}

SearchViewHandler::~SearchViewHandler() = default;

const std::u16string& SearchViewHandler::Query() const {
    static const std::u16string none;
    return field_ ? field_->Text() : none;
}

void SearchViewHandler::Enter() {
    if (!field_) {
        // The empty rectangle is only a start value; Layout below places the field before it is
        // shown.
        field_ = std::make_unique<EditControl>(system_, host_->MainWindowHandle(), kSearchFieldId,
                                               Rect{}, u"", text::kMaxText);
        field_->SetCue(std::u16string(strings_.Text(kTextSearch)));
    }
    Layout();
    system_.ShowWindow(field_->Window(), SW_SHOW);
    field_->SelectAll();
    system_.SetFocus(field_->Window());
    if (MenuBar* bar = host_->CreateMenuBar(kSearchMenuBar)) bar->OverrideBackKey(true);
    host_->SetTitle(strings_.Text(kTextSearch));
    panel_->SetTapAndHold(false);
    search_.Prepare();
    ShowResults();
}

void SearchViewHandler::Leave() {
    // The panel is shared with the browser, and ShowResults may have turned its selection off, so
    // it is turned on again even when no field exists.
    panel_->SetShowSelection(true);
    if (!field_) return;
    system_.ShowWindow(field_->Window(), SW_HIDE);
    // Focus moves only if the field still holds it, so a window that has taken the keyboard
    // meanwhile keeps it.
    if (system_.GetFocus() == field_->Window()) system_.SetFocus(host_->MainWindowHandle());
}

void SearchViewHandler::Layout() {
    if (!field_) return;
    const WindowHandle main = host_->MainWindowHandle();
    const Rect client = system_.GetClientRect(main);
    // The title bar ends where the panel begins.
    const Rect panel = system_.GetWindowRect(panel_->Window());
    const int titleHeight = system_.ScreenToClient(main, {panel.left, panel.top}).y;
    // A title bar 60 pixels high gives min(52, 40) = 40 and a top of 10; one 40 high gives 32 and
    // a top of 4. A client width of 240 leaves a field 224 wide.
    const int height = std::min(titleHeight - kFieldInset, kFieldMaxHeight);
    system_.MoveWindow(field_->Window(), Rect::FromSize(kFieldInset, (titleHeight - height) / 2,
                                                        client.Width() - 2 * kFieldInset, height));
}

void SearchViewHandler::ShowResults() {
    search_.Update(Query());
    KeyedList* rows = &search_.Rows();
    // A query of blanks alone leaves the list empty without the message, since nothing has been
    // asked yet.
    if (rows->Count() == 0 && !text::Trim(Query()).empty()) {
        // Emptied first because the list is reused; otherwise each fruitless query would add
        // another message row.
        nothing_.Clear();
        nothing_.Add(strings_.Text(kTextNothingFound), std::nullopt, ROW_DISABLED);
        rows = &nothing_;
    }
    // The row that says nothing was found is no choice.
    panel_->SetShowSelection(rows != &nothing_);
    panel_->SetItems(rows, BROWSER_MODE_SEARCH);
    panel_->SetFirstVisible(0);
    // Starts on the first row that can be chosen, past a leading heading. When there is none the
    // answer is negative and row 0 is passed instead.
    panel_->Select(std::max(search_.ChoosableRow(0, 1), 0));
}

void SearchViewHandler::MoveSelection(int step) {
    // While the nothing-found row is shown, the panel's row numbers do not belong to the search
    // results, so they must not be used on them.
    if (panel_->Items() != &search_.Rows()) return;
    const int count = static_cast<int>(search_.Rows().Count());
    if (count == 0) return;
    // Round the ends, as the lists do, past the headings.
    int row = search_.ChoosableRow(panel_->GetSelection() + step, step);
    // A negative row means no choice is left in that direction. With 10 rows, Down then searches
    // again from row 0 and Up from row 9.
    if (row < 0) row = search_.ChoosableRow(step > 0 ? 0 : count - 1, step);
    if (row >= 0) panel_->Select(row);
}

void SearchViewHandler::SkipHeading(int step) {
    if (panel_->Items() != &search_.Rows()) return;
    int row = search_.ChoosableRow(panel_->GetSelection(), step);
    // Paging up can land on the heading in row 0, with nothing to choose above it; the search then
    // turns round and finds the first row below.
    if (row < 0) row = search_.ChoosableRow(panel_->GetSelection(), -step);
    if (row >= 0) panel_->Select(row);
}

void SearchViewHandler::ChooseSelected() {
    if (panel_->Items() != &search_.Rows()) return;
    const int row = panel_->GetSelection();
    // Read before Choose, so the test further down does not depend on what choosing does to the
    // rows.
    const LibrarySearch::RowKind kind = search_.KindOf(row);
    if (!search_.Choose(row)) return;
    // A song has switched to the player; an artist or an album is the browser's level now.
    if (kind != LibrarySearch::ROW_SONG) {
        host_->SwitchToView(WORK_VIEW_BROWSER, false, kEnterBrowserRestore, 0);
    }
}

void SearchViewHandler::Back() {
    host_->SwitchToView(WORK_VIEW_BROWSER, false, kEnterBrowserRestore, 0);
}

KeyResult SearchViewHandler::OnKeyDown(uint32_t key) {
    switch (key) {
        case VK_ESCAPE:
            Back();
            return {true, true};
        case VK_RETURN:
            ChooseSelected();
            return {true, true};
        case VK_UP:
        case VK_DOWN:
            MoveSelection(key == VK_UP ? -1 : 1);
            return {true, false};
        case VK_PRIOR:
        case VK_NEXT:
            // The panel pages without regard to headings, so the selection is corrected afterwards
            // in the direction of the move.
            panel_->PageKey(key);
            SkipHeading(key == VK_PRIOR ? -1 : 1);
            return {true, false};
        case VK_BACK:
        case VK_DELETE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
            // The field's keys, when the field has lost the keyboard.
            if (field_) system_.SendMessage(field_->Window(), WM_KEYDOWN, key, 1);
            return {true, false};
        default:
            // Digits and letters are typed, not player keys.
            return {true, false};
    }
}

bool SearchViewHandler::OnChar(char16_t unit) {
    if (!field_) return false;
    // Focus goes to the field before the character is passed on, so the characters that follow
    // reach it directly.
    system_.SetFocus(field_->Window());
    system_.SendMessage(field_->Window(), WM_CHAR, unit, 1);
    return true;
}

bool SearchViewHandler::OnCommand(uint32_t id, uint32_t code) {
    switch (id) {
        case kSearchFieldId:
            if (code == EN_CHANGE) ShowResults();
            return true;
        case IDOK:
        case kCmdChoose:
            ChooseSelected();
            return true;
        case kCmdBack:
            Back();
            return true;
        case kBrowserPanelId:
            if (code == LIST_PANEL_TAP) {
                ChooseSelected();
            } else if (code == LIST_PANEL_STYLUS) {
                // The stylus can select a heading; the next row below is tried first, then one
                // above.
                SkipHeading(1);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace melodeck
