#pragma once
// The four ValueLists of a song table: sorted lists of distinct values (ignoring case)
// of artists, albums, genres and composers, each with the other spellings its records
// hold of its values (ValueSpellings). Slots 0 to 3 are the lists in cache-file order.
//
// Threads: no lock of its own; the owning SongTable's lock guards the pointers and
// the contents.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "containers/StringList.h"
#include "library/LibraryColumn.h"
#include "library/ValueSpellings.h"

namespace melodeck {

struct ValueLists {
    std::unique_ptr<StringList> artists;
    std::unique_ptr<StringList> albums;
    std::unique_ptr<StringList> genres;
    std::unique_ptr<StringList> composers;
    std::array<ValueSpellings, 4> spellings;
    // False while the spellings may miss some the records hold: lists read from a cache
    // file carry one spelling per value.
    bool spellingsKnown = false;

    // The sizes a table opens with (cache contents, adds).
    static ValueLists ForOpen();
    // The sizes of a rebuild pass.
    static ValueLists ForRebuild();

    // Cache-file order: artists, albums, genres, composers.
    std::array<StringList*, 4> InFileOrder() const {
        return {artists.get(), albums.get(), genres.get(), composers.get()};
    }
    // Column 3 artists, 1 albums, 4 genres, 5 composers; any other has no slot (-1)
    // and no list (null).
    static int SlotOf(int column);
    StringList* ForColumn(int column) const;
    // Empty lists of an empty table: every spelling is known.
    void ClearAll();

    // Inserts the value into the list of the slot; a value listed in another spelling
    // is not inserted but noted as one.
    void Insert(std::size_t slot, std::u16string_view value);
    // The spellings a lookup of the column's value asks for: the value itself, then the
    // listed and the noted spellings equal to it ignoring case.
    std::vector<std::u16string> SpellingsOf(int column, std::u16string_view value) const;
    // How the list spells the value (the value itself when not listed).
    std::u16string_view Listed(int column, std::u16string_view value) const;
    // Where these lists (rebuilt from the records) picked another of a value's spellings
    // than `shown` lists, they keep the shown one: a second spelling arriving never
    // changes how a value is shown.
    void KeepSpellingsOf(const ValueLists& shown);
    // Takes the spellings of `fresh` (rebuilt from the records) beside those noted so
    // far, and notes where the records spell a listed value otherwise; the lists stay.
    void LearnSpellings(ValueLists* fresh);
};

// A rebuild of the four lists from records read in path order (which decides the
// spelling a new list keeps of values equal ignoring case; see KeepSpellingsOf), noting
// every spelling of each value. Most records repeat values met before: only a text not
// met exactly yet can be new to its list, so the others skip the list's search
// ignoring case.
class ValueListsRebuild {
  public:
    // The artist, album, genre and composer of the next record.
    void Add(const std::u16string_view* artistAlbumGenreComposer);
    ValueLists& Lists() { return lists_; }

  private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const {
            return std::hash<std::u16string_view>{}(s);
        }
    };
    ValueLists lists_ = ValueLists::ForRebuild();
    std::unordered_set<std::u16string, TextHash, std::equal_to<>> met_[4];
    // The record before: records of one folder mostly repeat its artist and album.
    std::u16string last_[4];
    bool hasLast_ = false;
};

}  // namespace melodeck
