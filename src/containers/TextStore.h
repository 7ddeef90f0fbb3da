#pragma once
// Storage for the texts of a KeyedList or StringList. Plain storage makes one
// allocation per text and frees it on its own; pooled storage carves texts out of
// blocks (256 bytes unless given), never frees a text on its own and frees all blocks
// at once on Clear or destruction. A text larger than the block size makes later
// blocks twice the text's size, so that long texts do not waste a block each.
//
// Threads: no locking of its own; the owning list guards it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace melodeck {

enum class TextStorage { Plain, Pooled };

// A text held by a store; data == nullptr means "no text" (a missing value).
// The units are followed by a terminating 0.
struct StoredText {
    const char16_t* data = nullptr;
    uint32_t size = 0;

    bool IsNone() const { return data == nullptr; }
    std::u16string_view View() const {
        return data ? std::u16string_view(data, size) : std::u16string_view(u"");
    }
};

class TextStore {
  public:
    static constexpr std::size_t kDefaultBlockBytes = 256;

    explicit TextStore(TextStorage kind = TextStorage::Plain,
                       std::size_t blockBytes = kDefaultBlockBytes);
    ~TextStore();
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    TextStorage Kind() const { return kind_; }
    // Copies the text in; a plain store returns none only when memory runs out.
    StoredText Store(std::u16string_view text);
    // Plain: frees the text. Pooled: nothing (the blocks go at Clear).
    void Free(StoredText& text);
    // Pooled: frees every block. The caller has dropped every text of this store.
    void Clear();
    // Pooled into pooled: the other store's blocks join this one without copying, the
    // other is left empty. Plain stores have nothing to move (texts own themselves).
    void Absorb(TextStore& other);

    std::size_t BlockCount() const { return blocks_.size(); }
    std::size_t BlockBytes() const { return blockBytes_; }

  private:
    TextStorage kind_;
    std::size_t blockBytes_;
    std::vector<std::unique_ptr<char16_t[]>> blocks_;  // pooled only
    std::size_t used_ = 0;                             // units used in the last block
    std::size_t lastUnits_ = 0;                        // size of the last block in units
};

}  // namespace melodeck
