#pragma once
// Work view 6: the library's search, opened from the browser's menus. The search
// screen's handler does the work; every key and typed character stays in the view (no
// numeric player keys while typing).
//
// Threads: the UI thread.
#include <memory>

#include "shell/WorkView.h"

namespace melodeck {

class BrowserPanel;
class SearchViewHandler;

class SearchView : public WorkView {
  public:
    SearchView(MainWindow* main, Settings* settings, StringTable& strings, LibraryManager* library,
               BrowserPanel* panel);
    ~SearchView() override;

    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int OnKeyUp(uint32_t key, intptr_t data) override;
    int OnChar(char16_t unit) override;
    int Enter(int mode, intptr_t data) override;
    void Leave() override;
    void Layout() override;

    SearchViewHandler& Handler() { return *handler_; }

  private:
    std::unique_ptr<SearchViewHandler> handler_;
};

}  // namespace melodeck
