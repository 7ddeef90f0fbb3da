#pragma once
// A growable list of (key, value, flags) entries with its own locks: every list a
// screen shows and the library's change queue. Keys and values are copies; a value
// may be missing ("none"). Screens get songs as (title, full path, 0) and category
// values as (value, none, 1); flag 2 marks a disabled item.
//
// Threads: any thread. Every operation is atomic under the operation lock. Callers
// that read several entries and then change them hold the user lock around the
// sequence (UserLock(), usable with std::lock_guard); no operation of the list takes
// the user lock itself. Both are auto-reset events used as mutexes.
//
// "Ignoring case" means CompareNoCase (ICU simple case folding).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "containers/SemaphoreLock.h"
#include "containers/TextStore.h"

namespace melodeck {

class StringList;

// One entry as copied out of a list.
struct KeyedEntry {
    std::u16string key;
    std::optional<std::u16string> value;  // nullopt: no value
    uint32_t flags = 0;
};

using OptionalText = std::optional<std::u16string_view>;

class KeyedList {
  public:
    static constexpr std::size_t kDefaultCapacity = 64;

    explicit KeyedList(TextStorage storage = TextStorage::Plain,
                       std::size_t capacity = kDefaultCapacity,
                       std::size_t blockBytes = TextStore::kDefaultBlockBytes);
    ~KeyedList();
    KeyedList(const KeyedList&) = delete;
    KeyedList& operator=(const KeyedList&) = delete;

    // Appends a copy; returns the new count (0 when memory ran out).
    std::size_t Add(std::u16string_view key, OptionalText value, uint32_t flags);
    // Replaces value and flags of the first entry whose key equals exactly; otherwise adds.
    void Set(std::u16string_view key, OptionalText value, uint32_t flags);
    // On a list sorted by key ignoring case: inserts at the sorted place; false (and no
    // insert) when a key equal ignoring case is there.
    bool InsertSorted(std::u16string_view key, OptionalText value, uint32_t flags);

    // Any output may be null. A missing value reads as empty (see GetEntry).
    [[nodiscard]] bool Get(std::size_t index, std::u16string* key, std::u16string* value = nullptr,
                           uint32_t* flags = nullptr) const;
    [[nodiscard]] bool GetEntry(std::size_t index, KeyedEntry* entry) const;
    // Replaces the flags and, when given, the value.
    bool SetFlags(std::size_t index, OptionalText value, uint32_t flags);
    // Replaces the key and the value when given, and the flags.
    bool SetEntry(std::size_t index, OptionalText key, OptionalText value, uint32_t flags);
    bool Remove(std::size_t index);
    void Clear();

    // By key ignoring case; keys equal ignoring case by value (a missing value as
    // empty), then by exact key (code units), so that the order never depends on the
    // order in which the entries came.
    void Sort();
    // By the order key that `orderKeyOf` gives each entry's key (taken once per entry;
    // keys compare as unsigned bytes, and each view stays valid until SortBy returns),
    // equal order keys as Sort orders equal keys. The lists the user sees sort by
    // collation keys this way.
    using OrderKeyOf = std::function<std::string_view(std::u16string_view key)>;
    void SortBy(const OrderKeyOf& orderKeyOf);
    // The same with an order key that depends on the entry's position before the sort
    // as well (what a caller knows of the entries it added, in the order it added them).
    using OrderKeyAt = std::function<std::string_view(std::size_t index, std::u16string_view key)>;
    void SortByAt(const OrderKeyAt& orderKeyAt);
    // Drops every entry whose key equals an earlier kept key ignoring case (the first
    // stays), wherever it lies: on a list sorted ignoring case these are neighbours, on
    // one sorted otherwise they need not be. Returns the number removed.
    std::size_t RemoveDuplicates();
    // Removes leading entries whose key is empty or white space, at most `max`.
    std::size_t TrimBlankFront(std::size_t max);

    // Moves every entry of `other` to the end of this list and leaves `other` empty;
    // texts move without copying when both lists have the same storage kind.
    void AppendAllFrom(KeyedList& other);
    // Appends copies of other's entries.
    void CopyAllFrom(const KeyedList& other);
    // Replaces the contents by copies of other's entries.
    void Assign(const KeyedList& other);
    // One entry (text, value, flags) per text of `texts`. The caller guards `texts`.
    void AppendTexts(const StringList& texts, OptionalText value, uint32_t flags);

    // Iteration: Reset, then Next until it returns false.
    void Reset();
    bool Next(std::u16string* key, std::u16string* value = nullptr, uint32_t* flags = nullptr);

    std::size_t Count() const;
    std::size_t Capacity() const;
    TextStorage Storage() const { return storage_; }
    // Pooled lists: the number of text blocks held (tests and diagnostics).
    std::size_t PoolBlocks() const;
    // Copies every entry out in one atomic step.
    std::vector<KeyedEntry> Snapshot() const;

    SemaphoreLock& UserLock() { return userLock_; }

  private:
    struct Entry {
        StoredText key;
        StoredText value;  // none when IsNone()
        uint32_t flags = 0;
    };

    bool Grow();               // opLock_ held
    void FreeEntry(Entry& e);  // opLock_ held
    void ClearLocked();        // opLock_ held
    std::size_t AddLocked(std::u16string_view key, OptionalText value, uint32_t flags);
    void CopyFromLocked(const std::vector<Entry>& from);
    // One order key per entry, in entry order.
    void SortLocked(const std::vector<std::string_view>& order);
    static void CopyOut(const Entry& e, std::u16string* key, std::u16string* value,
                        uint32_t* flags);

    const TextStorage storage_;
    mutable SemaphoreLock opLock_;  // guards everything below
    SemaphoreLock userLock_;        // for callers' multi-step work
    TextStore store_;
    std::vector<Entry> entries_;
    std::size_t capacity_;
    std::size_t cursor_ = 0;
};

}  // namespace melodeck
