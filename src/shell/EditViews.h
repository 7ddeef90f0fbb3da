#pragma once
// Work views 3, 4 and 5: the playlist picker, the playlist editor and the song
// selection. They show the browser panel in their edit modes under their own menu bar
// and title; Back (and the right soft key's cancel) returns to the view they were
// entered from. Choosing and editing playlists is the playlist screens' work; until
// then these views show their lists and lead back.
//
// Threads: the UI thread.
#include "containers/KeyedList.h"
#include "shell/BrowserView.h"

namespace melodeck {

// What an edit view shows: its menu bar, title and panel mode.
struct EditViewLook {
    uint32_t menuBar;
    uint32_t titleId;
    int panelMode;
};

class PlaylistPickerView : public BrowserView {
  public:
    using BrowserView::BrowserView;
    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int Enter(int mode, intptr_t data) override;

  private:
    KeyedList owned_;  // the playlists to choose from
};

class PlaylistEditorView : public BrowserView {
  public:
    using BrowserView::BrowserView;
    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int Enter(int mode, intptr_t data) override;
};

class SongSelectionView : public WorkView {
  public:
    using WorkView::WorkView;
    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int Enter(int mode, intptr_t data) override;
};

}  // namespace melodeck
