#pragma once
// Work view 3, the playlist picker: the browser panel in its picker mode under its own
// menu bar and title. It adds a song (mode 0: the one chosen in the browser, mode 1: the
// one playing) or all songs of another playlist (mode 2) to an own playlist, a new one
// through the name dialog; the playlist chosen last is offered first until the program
// ends. Back (and the right soft key's cancel) returns to the view it was entered from.
//
// Threads: the UI thread.
#include <string>

#include "containers/KeyedList.h"
#include "shell/BrowserView.h"

namespace melodeck {

class PlaylistFile;

class PlaylistPickerView : public BrowserView {
  public:
    using BrowserView::BrowserView;
    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    // The browser's soft keys are not these lists': typing only moves the selection.
    int OnChar(char16_t unit) override { return TypeToFind(unit); }
    int Enter(int mode, intptr_t data) override;

    const KeyedList& Rows() const { return rows_; }
    const std::u16string& Remembered() const { return remembered_; }

  private:
    void Choose();
    void AddTo(PlaylistFile& target);

    KeyedList rows_;
    int mode_ = 0;
    std::u16string remembered_;
    std::u16string sourceName_;  // mode 2
    int sourceKind_ = 0;
};

}  // namespace melodeck
