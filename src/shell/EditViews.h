#pragma once
// Work views 3, 4 and 5: the playlist picker, the playlist editor and the song
// selection. They show the browser panel in their edit modes under their own menu bar
// and title; Back (and the right soft key's cancel) returns to the view they were
// entered from.
//
// The picker adds a song (mode 0: the one chosen in the browser, mode 1: the one
// playing) or all songs of another playlist (mode 2) to an own playlist, a new one
// through the name dialog; the playlist chosen last is offered first until the
// program ends.
//
// Threads: the UI thread.
#include <string>

#include "containers/KeyedList.h"
#include "screens/PlaylistEditList.h"
#include "shell/BrowserView.h"

namespace melodeck {

class PlaylistFile;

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

// The editor works on a copy of an own playlist's songs; only Save gives the copy to
// the playlist (and writes its file), Back asks before it drops the changes.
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

// Ticks songs of the whole library; Done inserts them into the editor's rows at the
// position the editor handed over.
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
