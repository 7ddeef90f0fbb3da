#pragma once
// The order of the lists the user sees: the user's alphabet (text::Collator), with each
// text's collation key computed once and kept for the next listings, so that a list of
// 50,000 songs compares bytes instead of collating on every comparison. Equal keys
// (texts that differ only in case, say) keep the lists' tie-break: by value (the path
// of a song), then by the exact text.
//
// Each text and its key lie together in blocks, found through one flat table, so that
// a lookup touches two places in memory. Keys of texts no longer listed stay until the
// cache holds about twice as many texts as the longest list it sorted, then all go at
// once.
//
// Threads: one thread (the main thread, which runs the browse queries).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "containers/KeyedList.h"
#include "library/SongPlace.h"
#include "platform/text/Collator.h"

namespace melodeck {

class CollationKeyCache {
  public:
    // `locale` as the environment names it ("de_DE.UTF-8"; "" the root order).
    explicit CollationKeyCache(std::string_view locale);

    void Sort(KeyedList* list);
    // Songs (title, path) by disc, track and title; `byAlbum`: by album first (the
    // songs without one last). `places[i]` is the place of the song added i-th.
    void SortByPlace(KeyedList* list, const std::vector<SongPlace>& places, bool byAlbum);
    std::size_t Size() const { return count_; }

  private:
    struct Slot {
        uint64_t hash = 0;
        const char16_t* text = nullptr;  // null: free; the key's bytes follow the text
        uint32_t units = 0;
        uint32_t keyBytes = 0;
    };

    std::string_view KeyOf(std::u16string_view text);
    void Place(const Slot& slot);    // into the table, which has room
    void Sorted(std::size_t count);  // after a sort of `count` entries
    char16_t* Allocate(std::size_t units);
    void Clear();

    text::Collator collator_;
    std::vector<Slot> slots_;  // open addressing, a power of two, at most half full
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char16_t[]>> blocks_;
    std::size_t blockUsed_ = 0;   // units used in the last block
    std::size_t blockUnits_ = 0;  // size of the last block
    std::string newKey_;          // the key being computed
    std::size_t longestList_ = 0;
};

}  // namespace melodeck
