#pragma once
// The search view's screen: a text field over the title bar (the toolkit's edit field,
// which has the keyboard focus while the view is shown) and, in the browser panel, the
// artists, albums and songs whose text holds what is typed, updated with every change
// of the field. Up and Down move between the result rows (over the group headings),
// Page Up/Down move by a page; Enter, the left soft key or a tap chooses the row (a song
// plays with the results' songs as the queue, an artist or an album opens in the
// browser); Back or the right soft key returns to where the user was.
//
// Every typed character and key belongs to the field or the list: the numeric player
// keys and the lists' type-to-find do not apply here.
//
// Threads: the UI thread.
#include <cstdint>
#include <memory>
#include <string>

#include "containers/KeyedList.h"
#include "librarymanager/LibrarySearch.h"
#include "screens/KeyResult.h"

namespace melodeck {

class BrowserPanel;
class EditControl;
class LibraryManager;
class ScreenHost;
class StringTable;
class WindowSystem;

inline constexpr uint32_t kSearchFieldId = 4010;
inline constexpr uint32_t kSearchMenuBar = 124;  // choose, back

class SearchViewHandler {
  public:
    SearchViewHandler(WindowSystem& system, ScreenHost* host, BrowserPanel* panel,
                      StringTable& strings, LibraryManager* library);
    ~SearchViewHandler();

    // Shows the field (the last query, selected as a whole, so typing replaces it) and
    // its results.
    void Enter();
    // Takes the field away and gives the keyboard back to the main window.
    void Leave();
    // Places the field over the title bar again (the window changed its size).
    void Layout();

    KeyResult OnKeyDown(uint32_t key);
    bool OnChar(char16_t unit);
    bool OnCommand(uint32_t id, uint32_t code);

    const std::u16string& Query() const;
    LibrarySearch& Search() { return search_; }

  private:
    void ShowResults();
    void MoveSelection(int step);
    // After a move that may have landed on a heading: the nearest row in `step`'s way.
    void SkipHeading(int step);
    void ChooseSelected();
    void Back();

    WindowSystem& system_;
    ScreenHost* host_;
    BrowserPanel* panel_;
    StringTable& strings_;
    LibraryManager* library_;
    LibrarySearch search_;
    std::unique_ptr<EditControl> field_;
    KeyedList nothing_;  // the one row that says nothing was found
};

}  // namespace melodeck
