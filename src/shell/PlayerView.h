#pragma once
// Work view 1: the now-playing screen's keys and menu, through the player screen's
// handler; what it leaves goes to the base view.
//
// Threads: the UI thread.
#include <memory>

#include "shell/WorkView.h"

namespace melodeck {

class PlayerScreen;
class PlayerViewHandler;
class ProcessStarter;

class PlayerView : public WorkView {
  public:
    PlayerView(MainWindow* main, ProcessStarter& starter, Settings* settings, StringTable& strings,
               LibraryManager* library, PlayerScreen* screen);
    ~PlayerView() override;

    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int OnKeyUp(uint32_t key, intptr_t data) override;
    int Enter(int mode, intptr_t data) override;
    void RefreshMenu(uint32_t flags) override;

  private:
    std::unique_ptr<PlayerViewHandler> handler_;
};

}  // namespace melodeck
