#include "shell/SearchView.h"

#include "screens/SearchViewHandler.h"
#include "shell/MainWindow.h"

namespace melodeck {

SearchView::SearchView(MainWindow* main, Settings* settings, StringTable& strings,
                       LibraryManager* library, BrowserPanel* panel)
    : WorkView(main, settings, strings, library),
      handler_(std::make_unique<SearchViewHandler>(main->System(), main, panel, strings, library)) {
}

SearchView::~SearchView() = default;

int SearchView::Enter(int, intptr_t) {
    main_->ShowPanels(false);
    handler_->Enter();
    main_->InvalidateAll();
    return 1;
}

void SearchView::Leave() {
    handler_->Leave();
}

void SearchView::Layout() {
    handler_->Layout();
}

int SearchView::OnKeyDown(uint32_t key, intptr_t) {
    return handler_->OnKeyDown(key).redraw ? 1 : 0;
}

int SearchView::OnKeyUp(uint32_t, intptr_t) {
    return 1;
}

int SearchView::OnChar(char16_t unit) {
    return handler_->OnChar(unit) ? 1 : 0;
}

int SearchView::OnCommand(uint32_t id, uint32_t code) {
    return handler_->OnCommand(id, code) ? 1 : WorkView::OnCommand(id, code);
}

}  // namespace melodeck
