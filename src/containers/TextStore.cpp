/*
 * Hands out zero-terminated copies of texts, either as one allocation each or carved in sequence
 * from the last of a list of blocks. Plain texts belong to whoever holds the record and must come
 * back through Free; pooled ones live until their block is dropped.
 */
#include "containers/TextStore.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace melodeck {

// At least two units, room for one character and its terminator.
TextStore::TextStore(TextStorage kind, std::size_t blockBytes)
    : kind_(kind), blockBytes_(std::max<std::size_t>(blockBytes, 2 * sizeof(char16_t))) {}

TextStore::~TextStore() {
    Clear();
}

StoredText TextStore::Store(std::u16string_view text) {
    const std::size_t units = text.size() + 1;
    char16_t* out = nullptr;
    if (kind_ == TextStorage::Plain) {
        out = std::allocator<char16_t>().allocate(units);
    } else {
        if (blocks_.empty() || lastUnits_ - used_ < units) {
            const std::size_t bytes = units * sizeof(char16_t);
            // The larger size stays in force for later blocks. With 256-byte blocks, a text of 199
            // units needs 400 bytes, so the block gets 800 bytes and a second such text still
            // fits.
            if (bytes > blockBytes_) blockBytes_ = 2 * bytes;
            lastUnits_ = blockBytes_ / sizeof(char16_t);
            blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(lastUnits_));
            used_ = 0;
        }
        out = blocks_.back().get() + used_;
        used_ += units;
    }
    if (!text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    out[text.size()] = 0;
    return StoredText{out, static_cast<uint32_t>(text.size())};
}

void TextStore::Free(StoredText& text) {
    if (kind_ == TextStorage::Plain && text.data) {
        // The count must match the allocation, terminator included.
        std::allocator<char16_t>().deallocate(const_cast<char16_t*>(text.data), text.size + 1);
    }
    text = StoredText{};
}

void TextStore::Clear() {
    blocks_.clear();
    used_ = 0;
    lastUnits_ = 0;
}

void TextStore::Absorb(TextStore& other) {
    if (&other == this || kind_ != TextStorage::Pooled || other.kind_ != TextStorage::Pooled)
        return;
    if (other.blocks_.empty()) return;
    // The other's last block goes in front of ours so that our partly used last
    // block stays the one new texts are carved from.
    std::vector<std::unique_ptr<char16_t[]>> merged;
    merged.reserve(blocks_.size() + other.blocks_.size());
    for (auto& b : other.blocks_) merged.push_back(std::move(b));
    for (auto& b : blocks_) merged.push_back(std::move(b));
    // With no blocks of our own, the other's last block becomes the one to carve from, so its fill
    // level must come along or new texts would overwrite stored ones.
    if (blocks_.empty()) {
        used_ = other.used_;
        lastUnits_ = other.lastUnits_;
    }
    blocks_ = std::move(merged);
    other.blocks_.clear();
    other.used_ = 0;
    other.lastUnits_ = 0;
}

}  // namespace melodeck
