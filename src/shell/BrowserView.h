#pragma once
// Work view 2: walking the library. The browser screen's handler does the work (open a
// row, go up, the level's menu bar and title, playlist commands); what it leaves goes to
// the base view (the numeric player keys, close, About).
//
// Threads: the UI thread.
#include <memory>

#include "shell/WorkView.h"

namespace melodeck {

class BrowserPanel;
class BrowserViewHandler;
class DeviceFileSystem;

class BrowserView : public WorkView {
  public:
    BrowserView(MainWindow* main, const DeviceFileSystem& files, Settings* settings,
                StringTable& strings, LibraryManager* library, BrowserPanel* panel);
    ~BrowserView() override;

    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int OnKeyUp(uint32_t key, intptr_t data) override;
    int OnChar(char16_t unit) override;
    int Enter(int mode, intptr_t data) override;

    BrowserViewHandler& Handler() { return *handler_; }

  private:
    std::unique_ptr<BrowserViewHandler> handler_;
};

}  // namespace melodeck
