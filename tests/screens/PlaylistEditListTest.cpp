// The playlist editor's operations on rows a, b, c, d and their one step of undo.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/PlaylistEditList.h"

namespace melodeck::test {
namespace {

// The rows as letters, a marked row in upper case.
std::string Shown(const KeyedList& list) {
    std::string out;
    for (const KeyedEntry& e : list.Snapshot()) {
        // StartWith ends each value with the row's letter, so the last character is enough to name
        // a row; a row without a value shows as '?'.
        const char c = static_cast<char>(e.value ? e.value->back() : '?');
        out += (e.flags & kRowMarked) ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// Fills the list with one unmarked row for each letter, so "abcd" gives rows 0 to 3 and an empty
// string gives no rows.
void StartWith(PlaylistEditList& edits, const std::string& rows) {
    std::vector<KeyedEntry> entries;
    for (char c : rows) {
        // The closing 0 ends the string for the pointer constructor: 'a' becomes the two
        // characters \a.
        const char16_t p[] = {u'\\', static_cast<char16_t>(c), 0};
        entries.push_back({u"", std::u16string(p), 0});
    }
    edits.Start(entries);
}

// Toggles the mark rather than setting it, because the flags read from the row go through an
// exclusive or; a second call on the same row clears the mark.
void Mark(PlaylistEditList& edits, std::size_t row) {
    uint32_t flags = 0;
    EXPECT_TRUE(edits.Rows().Get(row, nullptr, nullptr, &flags));
    edits.Rows().SetFlags(row, std::nullopt, flags ^ kRowMarked);
}

TEST(PlaylistEditList, OperationsAndUndo) {
    struct Case {
        const char* name;
        std::function<void(PlaylistEditList&)> run;
        std::string rows;
        // Cutting b and c holds "cb", the reverse of their row order, yet pasting puts them back
        // as b, c.
        std::string clipboard;  // list order as held
        bool canUndo;
        std::string afterUndo;
    };
    const auto markBC = [](PlaylistEditList& e) {
        Mark(e, 1);
        Mark(e, 2);
    };
    const Case cases[] = {
        {"mark all", [](PlaylistEditList& e) { e.MarkAll(true); }, "ABCD", "", false, "ABCD"},
        {"flip",
         [&](PlaylistEditList& e) {
             markBC(e);
             e.FlipMarks();
         },
         "AbcD", "", false, "AbcD"},
        {"cut marked",
         [&](PlaylistEditList& e) {
             markBC(e);
             e.CutMarked();
         },
         "ad", "cb", true, "aBCd"},
        {"cut then paste after a",
         [&](PlaylistEditList& e) {
             // The paste replaces the undo step kept by the cut: the cut leaves "ad", the paste
             // makes "abcd", and undo returns to "ad", not to the four rows of the start.
             markBC(e);
             e.CutMarked();
             e.PasteAfter(0);
         },
         "abcd", "cb", true, "ad"},
        {"copy marked, paste after the last row",
         [&](PlaylistEditList& e) {
             // Copying leaves the marks on b and c, while the pasted rows come in unmarked, hence
             // "aBCdbc".
             markBC(e);
             e.CopyMarked();
             e.PasteAfter(3);
         },
         "aBCdbc", "cb", true, "aBCd"},
        {"remove marked",
         [&](PlaylistEditList& e) {
             markBC(e);
             e.RemoveMarked();
         },
         "ad", "", true, "aBCd"},
        {"remove row", [](PlaylistEditList& e) { e.RemoveRow(0); }, "bcd", "", true, "abcd"},
        {"cut row", [](PlaylistEditList& e) { e.CutRow(3); }, "abc", "d", true, "abcd"},
        {"copy row, paste after b",
         [](PlaylistEditList& e) {
             e.CopyRow(3);
             e.PasteAfter(1);
         },
         "abdcd", "d", true, "abcd"},
        {"paste with an empty clipboard",
         [](PlaylistEditList& e) { EXPECT_FALSE(e.PasteAfter(0)); }, "abcd", "", false, "abcd"},
        {"insert before row 2",
         [](PlaylistEditList& e) {
             // Insert keeps no undo step itself, as the last case shows, so a caller that wants
             // one calls KeepUndo first.
             e.KeepUndo();
             e.Insert(2, {u"\\x", u"\\y"});
         },
         "abxycd", "", true, "abcd"},
        {"insert beyond the end", [](PlaylistEditList& e) { e.Insert(9, {u"\\x"}); }, "abcdx", "",
         false, "abcdx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaylistEditList edits;
        StartWith(edits, "abcd");
        c.run(edits);
        EXPECT_EQ(Shown(edits.Rows()), c.rows);
        EXPECT_EQ(Shown(edits.Clipboard()), c.clipboard);
        EXPECT_EQ(edits.CanUndo(), c.canUndo);
        // Undo runs inside this check, so the rows compared next are those after it; its result
        // must agree with CanUndo.
        EXPECT_EQ(edits.Undo(), c.canUndo);
        EXPECT_EQ(Shown(edits.Rows()), c.afterUndo);
        // One step only: a second undo does nothing.
        EXPECT_FALSE(edits.Undo());
        EXPECT_EQ(Shown(edits.Rows()), c.afterUndo);
    }
}

TEST(PlaylistEditList, UndoOfAnInsertIntoAnEmptyPlaylistEmptiesItAgain) {
    PlaylistEditList edits;
    StartWith(edits, "");
    // An empty list is a valid state to go back to, so this must count as a step even though it
    // holds no rows.
    edits.KeepUndo();
    edits.Insert(0, {u"\\a"});
    EXPECT_TRUE(edits.Undo());
    EXPECT_EQ(edits.Rows().Count(), 0u);
}

}  // namespace
}  // namespace melodeck::test
