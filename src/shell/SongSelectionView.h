#pragma once
// Work view 5, the song selection: the browser panel with tick boxes under its own menu
// bar and title. It ticks songs of the whole library; Done inserts them into the
// editor's rows at the position the editor handed over. Done, Cancel and Back return to
// the view it was entered from.
//
// Threads: the UI thread.
#include <cstddef>

#include "containers/KeyedList.h"
#include "shell/WorkView.h"

namespace melodeck {

class PlaylistEditList;

class SongSelectionView : public WorkView {
  public:
    using WorkView::WorkView;
    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int OnKeyUp(uint32_t key, intptr_t data) override;
    int OnChar(char16_t unit) override { return TypeToFind(unit); }
    int Enter(int mode, intptr_t data) override;

    void SetTarget(PlaylistEditList* target, std::size_t position) {
        target_ = target;
        position_ = position;
    }
    KeyedList& Rows() { return rows_; }

  private:
    void Return();

    KeyedList rows_;
    PlaylistEditList* target_ = nullptr;
    std::size_t position_ = 0;
};

}  // namespace melodeck
