#pragma once
// The texts the library's search looks through: one group each of artists, albums and
// songs, in the order of the lists they came from, each text folded once for matching
// (case and accents aside, as type-to-find folds them). Find gives, per group, the
// entries whose folded text holds the folded query, in list order.
//
// Typing narrows: the results of earlier queries that the new query contains (a letter
// added, or taken away again) are kept, so a query is looked for only among the entries
// of the nearest of them.
//
// Threads: one thread at a time (the UI thread).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class KeyedList;

enum SearchGroup : int { SEARCH_ARTISTS = 0, SEARCH_ALBUMS = 1, SEARCH_SONGS = 2 };
inline constexpr int kSearchGroups = 3;

class SearchIndex {
  public:
    // Entry indices per group.
    using Matches = std::array<std::vector<uint32_t>, kSearchGroups>;

    // Takes the keys of the lists (and the songs' paths), replacing what was there.
    void Build(const KeyedList& artists, const KeyedList& albums, const KeyedList& songs);
    void Clear();

    // Nothing for a query that is empty or only white space.
    const Matches& Find(std::u16string_view query);

    std::size_t Count(int group) const { return groups_[Group(group)].keys.Count(); }
    std::u16string_view Key(int group, uint32_t entry) const {
        return groups_[Group(group)].keys.At(entry);
    }
    // The song's path; empty for artists and albums.
    std::u16string_view Value(int group, uint32_t entry) const {
        return groups_[Group(group)].values.At(entry);
    }

  private:
    // Texts one after another in one buffer: compact, and quick to run through.
    class Texts {
      public:
        void Add(std::u16string_view text);
        void Clear();
        std::size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
        std::u16string_view At(uint32_t i) const;

      private:
        std::u16string buffer_;
        std::vector<uint32_t> starts_;  // Count() + 1 offsets once a text was added
    };
    struct GroupTexts {
        Texts keys;
        Texts values;
        Texts folded;
    };
    struct Step {
        std::u16string query;  // folded
        Matches matches;
    };
    static std::size_t Group(int group) { return static_cast<std::size_t>(group); }
    void Fill(GroupTexts& group, const KeyedList& list, bool values);

    std::array<GroupTexts, kSearchGroups> groups_;
    // The queries of this typing and their results, each containing the one before.
    std::vector<Step> steps_;
    Matches none_;
};

}  // namespace melodeck
