#pragma once
// The playlist editor's lists: the rows being edited (key = text shown, value = song
// path, flag 0x200 = marked), one step of undo (the rows before the last change) and
// the clipboard of cut or copied rows. Every change keeps the rows before it as the
// undo step; a mark change leaves the undo step but the editor stops offering it.
//
// Cut and copy walk from the last row to the first, so the clipboard holds the rows in
// the reverse of their list order; paste after a row puts them back in list order.
//
// Threads: the UI thread.
#include <cstddef>
#include <string_view>
#include <vector>

#include "containers/KeyedList.h"

namespace melodeck {

inline constexpr uint32_t kRowMarked = 0x200;

class PlaylistEditList {
  public:
    KeyedList& Rows() { return rows_; }
    const KeyedList& Clipboard() const { return clipboard_; }
    bool CanUndo() const { return hasUndo_; }
    bool AnyMarked() const;

    // A new playlist: the rows, no mark, an empty clipboard and undo step.
    void Start(const std::vector<KeyedEntry>& rows);
    void MarkAll(bool marked);
    void FlipMarks();

    // Each keeps the undo step first.
    void CutMarked();
    void CopyMarked();  // no undo step: nothing changes
    void RemoveMarked();
    void RemoveRow(std::size_t row);
    void CutRow(std::size_t row);
    void CopyRow(std::size_t row);  // no undo step
    // False (and nothing kept) when the clipboard is empty. The clipboard stays.
    bool PasteAfter(int selection);
    // Songs from the library, in order, before `position` (at most the row count).
    void Insert(std::size_t position, const std::vector<std::u16string>& paths);
    // Before a change made outside (the song selection): keeps the undo step.
    void KeepUndo() {
        undo_.Assign(rows_);
        hasUndo_ = true;
    }
    // False when there is no undo step.
    bool Undo();

  private:
    void Rebuild(std::vector<KeyedEntry> rows);
    void TakeRow(std::size_t row, bool remove);

    KeyedList rows_;
    KeyedList undo_;
    KeyedList clipboard_;
    bool hasUndo_ = false;  // an empty list is an undo step too
};

}  // namespace melodeck
