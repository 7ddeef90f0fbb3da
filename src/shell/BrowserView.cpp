/*
 * Offers each key press, key release and command to the browser screen's handler first and passes
 * what it declines to WorkView. A press that the handler takes sets keyWentDownHere_ and a release
 * that it takes clears it.
 */
#include "shell/BrowserView.h"

#include "screens/BrowserViewHandler.h"
#include "shell/MainWindow.h"

namespace melodeck {

BrowserView::BrowserView(MainWindow* main, const DeviceFileSystem& files, Settings* settings,
                         StringTable& strings, LibraryManager* library, BrowserPanel* panel)
    : WorkView(main, settings, strings, library),
      handler_(std::make_unique<BrowserViewHandler>(main->System(), files, main, panel, settings,
                                                    strings, library)) {}

BrowserView::~BrowserView() = default;

int BrowserView::Enter(int mode, intptr_t) {
    main_->ShowPanels(false);
    handler_->Enter(mode);
    main_->InvalidateAll();
    return 1;
}

int BrowserView::OnKeyDown(uint32_t key, intptr_t data) {
    const KeyResult result = handler_->OnKeyDown(key, data);
    if (!result.handled) return WorkView::OnKeyDown(key, data);
    keyWentDownHere_ = true;
    // The answer tells whether to redraw, not whether the key was taken: a key handled without a
    // redraw gives 0 and still skips the base view.
    return result.redraw ? 1 : 0;
}

int BrowserView::OnKeyUp(uint32_t key, intptr_t data) {
    const KeyResult result = handler_->OnKeyUp(key, data);
    if (!result.handled) return WorkView::OnKeyUp(key, data);
    keyWentDownHere_ = false;
    return 1;
}

int BrowserView::OnChar(char16_t unit) {
    // A character that finds no row leaves the selection's soft keys as they are.
    if (!TypeToFind(unit)) return 0;
    handler_->RefreshSoftKeys();  // they follow the selected row
    return 1;
}

int BrowserView::OnCommand(uint32_t id, uint32_t code) {
    return handler_->OnCommand(id, code) ? 1 : WorkView::OnCommand(id, code);
}

}  // namespace melodeck
