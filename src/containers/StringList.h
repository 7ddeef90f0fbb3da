#pragma once
// A growable list of texts with a sorted unique insert: the library's value lists,
// path sets and song queues. Texts are copies, in plain or pooled storage.
//
// Threads: no internal locking. The owner holds UserLock() (or a lock of its own)
// whenever another thread may touch the list. Views returned by At() stay valid until
// the text is removed or the list is cleared (pooled: until Clear or destruction).
//
// "Ignoring case" means CompareNoCase (ICU simple case folding).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "containers/SemaphoreLock.h"
#include "containers/TextStore.h"

namespace melodeck {

class StringList {
  public:
    static constexpr std::size_t kDefaultCapacity = 64;

    explicit StringList(TextStorage storage = TextStorage::Plain,
                        std::size_t capacity = kDefaultCapacity,
                        std::size_t blockBytes = TextStore::kDefaultBlockBytes);
    ~StringList();
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    // Appends a copy; returns the new count.
    std::size_t Add(std::u16string_view text);
    // On a list sorted ignoring case: inserts at the sorted place; false (no insert)
    // when an equal text ignoring case is there.
    bool InsertSortedUnique(std::u16string_view text);
    // On a sorted list: finds the text ignoring case by halving and removes it.
    bool FindAndRemove(std::u16string_view text);
    // Index of the text (ignoring case) in a sorted list, or -1.
    std::ptrdiff_t FindSorted(std::u16string_view text) const;
    // Index of the entry equal exactly among those equal ignoring case, or -1
    // (host file names are case-sensitive: "A.mp3" and "a.mp3" are two files).
    std::ptrdiff_t FindSortedExact(std::u16string_view text) const;

    [[nodiscard]] bool Get(std::size_t index, std::u16string* text) const;
    // Empty view when out of range.
    std::u16string_view At(std::size_t index) const;
    bool Remove(std::size_t index);
    void Clear();
    void Sort();  // ignoring case

    // Moves other's texts to the end of this list (without copying when both have the
    // same storage kind) and leaves other empty.
    void AppendAllFrom(StringList& other);
    // Clears this list, then appends copies of other's texts.
    void Assign(const StringList& other);
    void CopyAllFrom(const StringList& other);
    // Same count and the same texts in the same order, exact comparison.
    bool Equals(const StringList& other) const;

    void Reset() { cursor_ = 0; }
    bool Next(std::u16string* text);

    std::size_t Count() const { return texts_.size(); }
    std::size_t Capacity() const { return capacity_; }
    TextStorage Storage() const { return store_.Kind(); }
    std::size_t PoolBlocks() const { return store_.BlockCount(); }
    std::vector<std::u16string> ToVector() const;

    SemaphoreLock& UserLock() { return userLock_; }

  private:
    void Grow();
    // Lower bound ignoring case; *equal tells whether the text there equals.
    std::size_t Search(std::u16string_view text, bool* equal) const;

    SemaphoreLock userLock_;
    TextStore store_;
    std::vector<StoredText> texts_;
    std::size_t capacity_;
    std::size_t cursor_ = 0;
};

}  // namespace melodeck
