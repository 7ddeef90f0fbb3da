/*
 * Hands the now-playing screen's keys, commands and menu refreshes to one handler, and gives the
 * base view whatever the handler does not take. Key-down and key-up are paired through
 * keyWentDownHere_, which is set when the handler takes a key-down and cleared when it takes a
 * key-up.
 */
#include "shell/PlayerView.h"

#include "screens/PlayerViewHandler.h"
#include "shell/MainWindow.h"

namespace melodeck {

PlayerView::PlayerView(MainWindow* main, ProcessStarter& starter, Settings* settings,
                       StringTable& strings, LibraryManager* library, PlayerScreen* screen)
    : WorkView(main, settings, strings, library),
      handler_(std::make_unique<PlayerViewHandler>(main->System(), starter, main, screen, settings,
                                                   strings)) {}

PlayerView::~PlayerView() = default;

int PlayerView::Enter(int mode, intptr_t) {
    main_->ShowPanels(true);
    handler_->Enter(mode);
    return 1;
}

void PlayerView::RefreshMenu(uint32_t) {
    handler_->RefreshMenu();
}

// The result says whether to redraw, not whether the key was used: a key the handler took without
// needing a redraw gives 0.
int PlayerView::OnKeyDown(uint32_t key, intptr_t data) {
    const KeyResult result = handler_->OnKeyDown(key, data);
    if (!result.handled) return WorkView::OnKeyDown(key, data);
    keyWentDownHere_ = true;
    return result.redraw ? 1 : 0;
}

int PlayerView::OnKeyUp(uint32_t key, intptr_t data) {
    // A key-up counts only when its key-down went to this view.
    if (!keyWentDownHere_) return 0;
    const KeyResult result = handler_->OnKeyUp(key, data);
    if (!result.handled) return WorkView::OnKeyUp(key, data);
    keyWentDownHere_ = false;
    return 1;
}

int PlayerView::OnCommand(uint32_t id, uint32_t code) {
    return handler_->OnCommand(id, code) ? 1 : WorkView::OnCommand(id, code);
}

}  // namespace melodeck
