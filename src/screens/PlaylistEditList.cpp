/*
 * Edits a playlist in memory. Changes to many rows take a snapshot of rows_, alter the copy and
 * write it back through Rebuild, while marks and single-row removals work on rows_ directly.
 * KeepUndo has to run before a change, since it copies rows_ as they are at that moment, and Undo
 * puts that copy back once. The clipboard stands apart from both: a paste or an undo leaves it as
 * it was.
 */
#include "screens/PlaylistEditList.h"

#include <algorithm>
#include <utility>

namespace melodeck {

// Flags only: the texts of 10,000 rows are not copied after every mark.
bool PlaylistEditList::AnyMarked() const {
    uint32_t flags = 0;
    // Get fails at the first index past the last row, which ends the loop; an empty list gives
    // false.
    for (std::size_t i = 0; rows_.Get(i, nullptr, nullptr, &flags); ++i) {
        if (flags & kRowMarked) return true;
    }
    return false;
}

// Keeps the flags of the rows it is given, so marks survive an insertion or a paste; Start sets
// them to 0 instead.
void PlaylistEditList::Rebuild(std::vector<KeyedEntry> rows) {
    rows_.Clear();
    for (const KeyedEntry& e : rows) rows_.Add(e.key, e.value, e.flags);
}

void PlaylistEditList::Start(const std::vector<KeyedEntry>& rows) {
    rows_.Clear();
    for (const KeyedEntry& e : rows) rows_.Add(e.key, e.value, 0);
    undo_.Clear();
    hasUndo_ = false;
    clipboard_.Clear();
}

void PlaylistEditList::MarkAll(bool marked) {
    const std::size_t n = rows_.Count();
    uint32_t flags = 0;
    for (std::size_t i = 0; i < n && rows_.Get(i, nullptr, nullptr, &flags); ++i) {
        // Only the mark bit changes; other flag bits are written back as read.
        rows_.SetFlags(i, std::nullopt, marked ? (flags | kRowMarked) : (flags & ~kRowMarked));
    }
}

void PlaylistEditList::FlipMarks() {
    const std::size_t n = rows_.Count();
    uint32_t flags = 0;
    for (std::size_t i = 0; i < n && rows_.Get(i, nullptr, nullptr, &flags); ++i) {
        rows_.SetFlags(i, std::nullopt, flags ^ kRowMarked);
    }
}

void PlaylistEditList::CutMarked() {
    KeepUndo();
    clipboard_.Clear();
    std::vector<KeyedEntry> rows = rows_.Snapshot();
    std::vector<KeyedEntry> kept;
    kept.reserve(rows.size());
    // The index is tested before it is decremented, so three rows are visited as 2, 1, 0 and an
    // empty list not at all, without the unsigned index wrapping inside the body.
    for (std::size_t i = rows.size(); i-- > 0;) {
        // Stored with flags 0, so pasted rows arrive unmarked.
        if (rows[i].flags & kRowMarked) clipboard_.Add(rows[i].key, rows[i].value, 0);
    }
    for (KeyedEntry& e : rows) {
        if (!(e.flags & kRowMarked)) kept.push_back(std::move(e));
    }
    Rebuild(std::move(kept));
}

void PlaylistEditList::CopyMarked() {
    clipboard_.Clear();
    KeyedEntry e;
    for (std::size_t i = rows_.Count(); i-- > 0;) {
        if (rows_.GetEntry(i, &e) && (e.flags & kRowMarked)) clipboard_.Add(e.key, e.value, 0);
    }
}

void PlaylistEditList::RemoveMarked() {
    KeepUndo();
    std::vector<KeyedEntry> rows = rows_.Snapshot();
    std::erase_if(rows, [](const KeyedEntry& e) { return (e.flags & kRowMarked) != 0; });
    Rebuild(std::move(rows));
}

void PlaylistEditList::TakeRow(std::size_t row, bool remove) {
    KeyedEntry e;
    // A row out of range returns before the clipboard is cleared, so its old content survives.
    if (!rows_.GetEntry(row, &e)) return;
    clipboard_.Clear();
    clipboard_.Add(e.key, e.value, 0);
    if (remove) rows_.Remove(row);
}

void PlaylistEditList::RemoveRow(std::size_t row) {
    KeepUndo();
    rows_.Remove(row);
}

void PlaylistEditList::CutRow(std::size_t row) {
    KeepUndo();
    TakeRow(row, true);
}

void PlaylistEditList::CopyRow(std::size_t row) {
    TakeRow(row, false);
}

bool PlaylistEditList::PasteAfter(int selection) {
    // Tested before KeepUndo, so a paste with nothing to insert does not overwrite the undo step.
    if (clipboard_.Count() == 0) return false;
    KeepUndo();
    std::vector<KeyedEntry> rows = rows_.Snapshot();
    std::vector<KeyedEntry> pasted = clipboard_.Snapshot();
    std::reverse(pasted.begin(), pasted.end());  // back to list order
    // With 5 rows, selection -1 inserts at 0 (the front), 2 inserts at 3, and 9 is capped to 5
    // (the end).
    const std::size_t at =
        selection < 0 ? 0
                      : std::min<std::size_t>(static_cast<std::size_t>(selection) + 1, rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), pasted.begin(), pasted.end());
    Rebuild(std::move(rows));
    return true;
}

// Takes no undo step itself: the caller runs KeepUndo first if the insertion is to be undoable.
// The new rows carry only a path; their shown text is empty.
void PlaylistEditList::Insert(std::size_t position, const std::vector<std::u16string>& paths) {
    std::vector<KeyedEntry> rows = rows_.Snapshot();
    position = std::min(position, rows.size());
    std::vector<KeyedEntry> added;
    added.reserve(paths.size());
    for (const std::u16string& p : paths) added.push_back({u"", p, 0});
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position), added.begin(), added.end());
    Rebuild(std::move(rows));
}

// The rows being replaced are not kept, so an undo can't itself be undone.
bool PlaylistEditList::Undo() {
    if (!hasUndo_) return false;
    rows_.Assign(undo_);
    undo_.Clear();
    hasUndo_ = false;
    return true;
}

}  // namespace melodeck
