/*
 * Computes a text's collation key once and sorts lists by comparing the key bytes. The sorts ask
 * KeyOf for keys; it probes the slot table and, on a miss, computes the key, stores text and key
 * in a block and records them in a slot. The views it returns point into the blocks, so both sorts
 * call Sorted last, the one place that may empty the cache.
 */
#include "library/CollationKeyCache.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace melodeck {
namespace {

// Room for the texts a few changes bring before the cache starts over.
constexpr std::size_t kSpareTexts = 4096;
constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kBlockUnits = 32 * 1024;

}  // namespace

CollationKeyCache::CollationKeyCache(std::string_view locale) : collator_(locale) {}

char16_t* CollationKeyCache::Allocate(std::size_t units) {
    units = std::max<std::size_t>(units, 1);  // every text has a place of its own
    // A block never moves or grows, so earlier pointers stay valid; a request above 32,768 units
    // gets a block of exactly its size.
    if (blocks_.empty() || blockUsed_ + units > blockUnits_) {
        blockUnits_ = std::max(kBlockUnits, units);
        blocks_.push_back(std::make_unique<char16_t[]>(blockUnits_));
        blockUsed_ = 0;
    }
    char16_t* at = blocks_.back().get() + blockUsed_;
    blockUsed_ += units;
    return at;
}

void CollationKeyCache::Place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slot.hash & mask;
    while (slots_[at].text) at = (at + 1) & mask;
    slots_[at] = slot;
}

std::string_view CollationKeyCache::KeyOf(std::u16string_view text) {
    const auto keyOf = [](const Slot& s) {
        return std::string_view(reinterpret_cast<const char*>(s.text + s.units), s.keyBytes);
    };
    if (slots_.empty()) slots_.resize(kFirstSlots);
    const uint64_t hash = std::hash<std::u16string_view>{}(text);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].text; at = (at + 1) & mask) {
        const Slot& s = slots_[at];
        if (s.hash == hash && std::u16string_view(s.text, s.units) == text) return keyOf(s);
    }

    newKey_.clear();
    collator_.AppendSortKey(text, &newKey_);
    Slot slot;
    slot.hash = hash;
    slot.units = static_cast<uint32_t>(text.size());
    slot.keyBytes = static_cast<uint32_t>(newKey_.size());
    // An odd key length is rounded up to whole units: 5 units of text with a 7-byte key take 5 + 4
    // = 9.
    char16_t* place = Allocate(text.size() + (newKey_.size() + 1) / 2);
    std::copy(text.begin(), text.end(), place);
    std::memcpy(place + text.size(), newKey_.data(), newKey_.size());
    slot.text = place;
    // Doubling comes before the table would pass half full: with 1,024 slots, the 513th text makes
    // it 2,048. Free slots therefore remain, and without one the probe loops would not end. Only
    // slots move; texts and keys stay in their blocks.
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.text) Place(s);
        }
    }
    Place(slot);
    ++count_;
    return keyOf(slot);
}

void CollationKeyCache::Clear() {
    slots_.clear();
    blocks_.clear();
    blockUsed_ = blockUnits_ = 0;
    count_ = 0;
}

void CollationKeyCache::Sort(KeyedList* list) {
    list->SortBy([this](std::u16string_view key) { return KeyOf(key); });
    Sorted(list->Count());
}

void CollationKeyCache::SortByPlace(KeyedList* list, const std::vector<SongPlace>& places,
                                    bool byAlbum) {
    // Collation keys hold no zero byte: a zero ends the album's key before the numbers.
    static const SongPlace kNowhere;
    std::vector<std::string> keys(list->Count());
    list->SortByAt([&](std::size_t i, std::u16string_view title) {
        std::string& key = keys[i];
        const SongPlace& place = i < places.size() ? places[i] : kNowhere;
        if (byAlbum) {
            key.push_back(place.album.empty() ? '\2' : '\1');
            key.append(KeyOf(place.album));
            key.push_back('\0');
        }
        for (const uint16_t n : {place.disc, place.track}) {
            // High byte first, so that comparing bytes orders the numbers: track 2 is 00 02, track
            // 10 is 00 0A and track 256 is 01 00.
            key.push_back(static_cast<char>(n >> 8));
            key.push_back(static_cast<char>(n & 0xFF));
        }
        key.append(KeyOf(title));
        return std::string_view(key);
    });
    Sorted(list->Count());
}

void CollationKeyCache::Sorted(std::size_t count) {
    // Clear leaves this maximum alone: with 1,000 as the longest list, more than 6,096 texts empty
    // the cache.
    longestList_ = std::max(longestList_, count);
    // After the sort: the keys it compared lie in the blocks.
    if (count_ > 2 * longestList_ + kSpareTexts) Clear();
}

}  // namespace melodeck
