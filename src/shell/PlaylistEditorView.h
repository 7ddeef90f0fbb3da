#pragma once
// Work view 4, the playlist editor: the browser panel in its editor mode under its own
// menu bar and title. The editor works on a copy of an own playlist's songs; only Save
// gives the copy to the playlist (and writes its file), Back asks before it drops the
// changes.
//
// Threads: the UI thread.
#include <string>

#include "screens/PlaylistEditList.h"
#include "shell/BrowserView.h"

namespace melodeck {

class PlaylistEditorView : public BrowserView {
  public:
    using BrowserView::BrowserView;
    int OnCommand(uint32_t id, uint32_t code) override;
    int OnKeyDown(uint32_t key, intptr_t data) override;
    int OnKeyUp(uint32_t key, intptr_t data) override;
    // The browser's soft keys are not these lists': typing only moves the selection.
    int OnChar(char16_t unit) override { return TypeToFind(unit); }
    int Enter(int mode, intptr_t data) override;

    PlaylistEditList& Edits() { return edits_; }
    const std::u16string& Name() const { return name_; }

  private:
    void TitleRows();
    void MenuRefresh();
    void MarkUpdate();
    void Reload(bool keepPosition);
    void Save();
    void Discard();
    void MarkedToNewPlaylist();
    void ShowEntryMenu();

    PlaylistEditList edits_;
    std::u16string name_;
    bool questionOpen_ = false;
};

}  // namespace melodeck
