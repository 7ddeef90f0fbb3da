/*
 * Keeps an ordered list of entries whose texts live in a TextStore, while the entry vector holds
 * only handles to them. Public operations take the operation lock and then work on the vector and
 * the store; helpers named Locked, along with Grow and FreeEntry, expect the lock to be held
 * already. A text must be freed before its handle is dropped or overwritten, unless the handle has
 * moved elsewhere. Sorting and duplicate removal first build byte keys, then rearrange handles
 * without touching the texts. One cursor per list serves Reset and Next, and operations that
 * remove entries adjust it.
 */
#include "containers/KeyedList.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "containers/StringList.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Takes the operation locks of two lists in address order, so that two threads
// moving entries between the same lists in opposite directions cannot deadlock.
void LockPair(SemaphoreLock& a, SemaphoreLock& b) {
    // std::less gives a total order even for pointers into unrelated objects, which the built-in <
    // does not promise. The two locks must differ: the same one passed twice would wait for
    // itself.
    if (std::less<SemaphoreLock*>()(&a, &b)) {
        a.lock();
        b.lock();
    } else {
        b.lock();
        a.lock();
    }
}

// The order keys of ignoring case of every entry, in one buffer (views are taken once it
// stops growing).
class FoldedKeys {
  public:
    // Records where each key starts plus one final end, so key i spans starts_[i] to starts_[i +
    // 1]. Folded lengths 3, 0 and 4 give the offsets 0, 3, 3, 7. The reserve is only an estimate;
    // folding may outgrow it, which is harmless because no view exists yet.
    template <typename Entries>
    explicit FoldedKeys(const Entries& entries) : starts_(entries.size() + 1) {
        std::size_t units = 0;
        for (const auto& e : entries) units += e.key.size;
        bytes_.reserve(2 * units);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            starts_[i] = bytes_.size();
            text::AppendFoldedKey(entries[i].key.View(), &bytes_);
        }
        starts_.back() = bytes_.size();
    }
    // The view points into bytes_, so this object must outlive every use of it.
    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_).substr(starts_[i], starts_[i + 1] - starts_[i]);
    }

  private:
    std::string bytes_;
    std::vector<std::size_t> starts_;
};

// An empty text counts as blank, since all_of holds for an empty range.
bool IsBlank(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return text::IsWhiteSpace(c); });
}

}  // namespace

// A capacity of 0 becomes 1 because growth works by doubling: from 0 it would stay 0, and the loop
// in AppendAllFrom would never end.
KeyedList::KeyedList(TextStorage storage, std::size_t capacity, std::size_t blockBytes)
    : storage_(storage), store_(storage, blockBytes), capacity_(capacity ? capacity : 1) {
    entries_.reserve(capacity_);
}

// Takes no lock, so no other thread may still be using the list.
KeyedList::~KeyedList() {
    ClearLocked();
}

// Called before an entry is added. With 64 entries at capacity 64 it reserves 128; below the limit
// it does nothing. The result is true on both paths, so callers ignore it.
bool KeyedList::Grow() {
    if (entries_.size() < capacity_) return true;
    capacity_ *= 2;
    entries_.reserve(capacity_);
    return true;
}

// Gives the texts back but leaves the entry where it is with stale handles; the caller must erase
// or overwrite it before anything reads it.
void KeyedList::FreeEntry(Entry& e) {
    store_.Free(e.key);
    store_.Free(e.value);
}

// Capacity stays as it was, so refilling the list to its former size needs no new growth.
void KeyedList::ClearLocked() {
    for (auto& e : entries_) FreeEntry(e);
    entries_.clear();
    store_.Clear();
    cursor_ = 0;
}

std::size_t KeyedList::AddLocked(std::u16string_view key, OptionalText value, uint32_t flags) {
    Grow();
    Entry e;
    e.key = store_.Store(key);
    if (value) e.value = store_.Store(*value);
    e.flags = flags;
    entries_.push_back(e);
    return entries_.size();
}

std::size_t KeyedList::Add(std::u16string_view key, OptionalText value, uint32_t flags) {
    std::lock_guard lock(opLock_);
    return AddLocked(key, value, flags);
}

void KeyedList::Set(std::u16string_view key, OptionalText value, uint32_t flags) {
    std::lock_guard lock(opLock_);
    for (auto& e : entries_) {
        if (e.key.View() == key) {
            // The new value is stored before the old one is freed, so a view into the old text can
            // still be read while it is copied. Passing no value here clears the old one, unlike
            // SetEntry, which keeps it.
            StoredText v = value ? store_.Store(*value) : StoredText{};
            store_.Free(e.value);
            e.value = v;
            e.flags = flags;
            return;
        }
    }
    AddLocked(key, value, flags);
}

bool KeyedList::InsertSorted(std::u16string_view key, OptionalText value, uint32_t flags) {
    std::lock_guard lock(opLock_);
    // Binary search: entries before lo sort below the key and entries from hi on sort above it, so
    // lo is the insert position once they meet. Inserting d into a, c, e tests c (lo becomes 2),
    // then e (hi becomes 2), and inserts at 2.
    std::size_t lo = 0, hi = entries_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = text::CompareNoCase(key, entries_[mid].key.View());
        if (c == 0) return false;
        if (c < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    Grow();
    Entry e;
    e.key = store_.Store(key);
    if (value) e.value = store_.Store(*value);
    e.flags = flags;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(lo), e);
    return true;
}

void KeyedList::CopyOut(const Entry& e, std::u16string* key, std::u16string* value,
                        uint32_t* flags) {
    if (key) key->assign(e.key.View());
    if (value) value->assign(e.value.View());
    if (flags) *flags = e.flags;
}

bool KeyedList::Get(std::size_t index, std::u16string* key, std::u16string* value,
                    uint32_t* flags) const {
    std::lock_guard lock(opLock_);
    if (index >= entries_.size()) return false;
    CopyOut(entries_[index], key, value, flags);
    return true;
}

bool KeyedList::GetEntry(std::size_t index, KeyedEntry* entry) const {
    std::lock_guard lock(opLock_);
    if (index >= entries_.size() || !entry) return false;
    const Entry& e = entries_[index];
    entry->key.assign(e.key.View());
    // The caller may reuse one KeyedEntry for several calls, so a missing value has to reset what
    // an earlier call left there.
    if (e.value.IsNone()) {
        entry->value.reset();
    } else {
        entry->value.emplace(e.value.View());
    }
    entry->flags = e.flags;
    return true;
}

// Without a value the old one stays; Set is the way to turn a value into none.
bool KeyedList::SetFlags(std::size_t index, OptionalText value, uint32_t flags) {
    return SetEntry(index, std::nullopt, value, flags);
}

bool KeyedList::SetEntry(std::size_t index, OptionalText key, OptionalText value, uint32_t flags) {
    std::lock_guard lock(opLock_);
    if (index >= entries_.size()) return false;
    Entry& e = entries_[index];
    if (key) {
        StoredText k = store_.Store(*key);
        store_.Free(e.key);
        e.key = k;
    }
    if (value) {
        StoredText v = store_.Store(*value);
        store_.Free(e.value);
        e.value = v;
    }
    e.flags = flags;
    return true;
}

bool KeyedList::Remove(std::size_t index) {
    std::lock_guard lock(opLock_);
    if (index >= entries_.size()) return false;
    FreeEntry(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    // Keeps the iteration on the same next entry: with the cursor at 3, removing index 1 moves it
    // to 2. Removing the entry at the cursor leaves the number alone, as its successor slides into
    // that place.
    if (cursor_ > index) --cursor_;
    return true;
}

void KeyedList::Clear() {
    std::lock_guard lock(opLock_);
    ClearLocked();
}

void KeyedList::Sort() {
    std::lock_guard lock(opLock_);
    if (entries_.size() < 2) return;
    // Must live until SortLocked returns, because the views in order point into its buffer.
    const FoldedKeys folded(entries_);
    std::vector<std::string_view> order(entries_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = folded[i];
    SortLocked(order);
}

void KeyedList::SortBy(const OrderKeyOf& orderKeyOf) {
    SortByAt([&](std::size_t, std::u16string_view key) { return orderKeyOf(key); });
}

// The callback runs with the operation lock held, so it must not call this list's locking methods:
// they would wait for the same lock.
void KeyedList::SortByAt(const OrderKeyAt& orderKeyAt) {
    std::lock_guard lock(opLock_);
    if (entries_.size() < 2) return;
    std::vector<std::string_view> order(entries_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = orderKeyAt(i, entries_[i].key.View());
    SortLocked(order);
}

// Needs one view per entry. The sort moves small records carrying each entry's original index, and
// entries_ stays in place until the end, so order and entries_ can both be looked up by that index
// throughout.
void KeyedList::SortLocked(const std::vector<std::string_view>& order) {
    // The order: order key (bytes as unsigned), then value (a missing value as empty),
    // then exact key.
    const auto before = [&](uint32_t a, uint32_t b) {
        if (const int c = order[a].compare(order[b])) return c < 0;
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        if (const int c = x.value.View().compare(y.value.View())) return c < 0;
        return x.key.View() < y.key.View();
    };

    // Sorted by 32 key bytes at a time, packed so that integer order is their order (a
    // shorter key pads with 0): the entries are ordered by their first 32 bytes, each run
    // that shares them by the next 32, and so on; entries whose keys all end within the
    // bytes compared and still tie are ordered by the whole comparison. The packed bytes
    // are most of the work of a comparison and lie in the entries being sorted, not in
    // the keys.
    constexpr std::size_t kWords = 4;
    constexpr std::size_t kBytes = kWords * 8;
    struct Keyed {
        uint64_t head[kWords];
        uint32_t index;
    };
    // The first byte goes into the highest bits: "ab" packs to 0x6162000000000000 followed by
    // three zero words. A start past the end of the key gives all zeros.
    const auto pack = [](Keyed& k, std::string_view f, std::size_t from) {
        for (std::size_t w = 0; w < kWords; ++w) {
            uint64_t v = 0;
            for (std::size_t i = from + 8 * w; i < from + 8 * w + 8; ++i) {
                v = (v << 8) | (i < f.size() ? static_cast<uint8_t>(f[i]) : 0);
            }
            k.head[w] = v;
        }
    };
    const auto headBefore = [](const Keyed& a, const Keyed& b) {
        for (std::size_t w = 0; w < kWords; ++w) {
            if (a.head[w] != b.head[w]) return a.head[w] < b.head[w];
        }
        return false;
    };
    const auto sameHead = [](const Keyed& a, const Keyed& b) {
        return std::equal(std::begin(a.head), std::end(a.head), std::begin(b.head));
    };
    std::vector<Keyed> keyed(entries_.size());
    bool longer = false;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        keyed[i].index = i;
        pack(keyed[i], order[i], 0);
        longer = longer || order[i].size() > kBytes;
    }
    bool ascending = true;
    // One pass over neighbours. The comparison is strict, so two entirely equal entries also end
    // it and lead to the full sort, which is still correct.
    for (uint32_t i = 1; i < entries_.size() && ascending; ++i) {
        ascending = headBefore(keyed[i - 1], keyed[i]) ||
                    (sameHead(keyed[i - 1], keyed[i]) && before(i - 1, i));
    }
    // Already in order (a list gathered from one sorted source): nothing to move.
    if (ascending) return;

    // A stretch of keyed whose keys agree on all bytes before offset and whose heads hold the 32
    // bytes from there. Pending runs never overlap, so the order in which the stack yields them
    // does not matter.
    struct Run {
        std::size_t begin, end, offset;
        bool longer;  // a key of the run has bytes past offset + kBytes
    };
    std::vector<Run> runs{{0, keyed.size(), 0, longer}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        std::sort(keyed.begin() + run.begin, keyed.begin() + run.end, headBefore);
        for (std::size_t i = run.begin; i < run.end;) {
            std::size_t j = i + 1;
            while (j < run.end && sameHead(keyed[i], keyed[j])) ++j;
            // Two keys of 70 bytes that share their first 64 are packed at offsets 0, 32 and 64.
            // At 64 no key reaches past byte 96, so next is false and any remaining tie goes to
            // the whole comparison. Repacking changes only the heads from i to j, which this scan
            // has already passed.
            if (j - i > 1 && run.longer) {
                // The next 32 bytes of the run.
                const std::size_t offset = run.offset + kBytes;
                bool next = false;
                for (std::size_t k = i; k < j; ++k) {
                    const std::string_view f = order[keyed[k].index];
                    pack(keyed[k], f, offset);
                    next = next || f.size() > offset + kBytes;
                }
                runs.push_back({i, j, offset, next});
            } else if (j - i > 1) {
                // Equal heads do not prove equal keys here, because padding looks like real zero
                // bytes; before compares the true lengths as well as value and exact key.
                std::sort(keyed.begin() + i, keyed.begin() + j,
                          [&](const Keyed& x, const Keyed& y) { return before(x.index, y.index); });
            }
            i = j;
        }
    }
    // Only handles are copied, so the texts stay where they are and nothing is stored or freed.
    std::vector<Entry> sorted(entries_.size());
    constexpr std::size_t kAhead = 16;  // entries fetched ahead of the copy
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i + kAhead < keyed.size()) __builtin_prefetch(&entries_[keyed[i + kAhead].index]);
        sorted[i] = entries_[keyed[i].index];
    }
    entries_ = std::move(sorted);
}

std::size_t KeyedList::RemoveDuplicates() {
    std::lock_guard lock(opLock_);
    if (entries_.empty()) return 0;
    const FoldedKeys folded(entries_);
    // The kept entries' folded keys, open addressing (1 + the entry's index; 0 free) in
    // a table at most half full, which allocates once instead of once per key.
    std::size_t slots = 2;
    while (slots < 2 * entries_.size()) slots *= 2;
    // The slot count is a power of two so that a mask can replace the modulo: 5 entries need at
    // least 10 slots and get 16. As half the table or more stays free, every probe meets either
    // its key or a free slot.
    std::vector<uint32_t> seen(slots, 0);
    const auto isNew = [&](std::size_t i) {
        // Linear probing: at keeps counting up and the mask wraps it round to the start of the
        // table.
        for (std::size_t at = std::hash<std::string_view>{}(folded[i]);; ++at) {
            uint32_t& slot = seen[at & (slots - 1)];
            if (slot == 0) {
                slot = static_cast<uint32_t>(i + 1);
                return true;
            }
            if (folded[slot - 1] == folded[i]) return false;
        }
    };
    std::size_t kept = 0;
    // Compacts in place. Keys A, a, B keep A at 0, free a, and move B to 1. Since kept never
    // exceeds i, only places already handled are overwritten, and folded still answers by original
    // index because it holds its own copy of the keys.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (isNew(i)) {
            entries_[kept++] = entries_[i];
        } else {
            FreeEntry(entries_[i]);
        }
    }
    const std::size_t removed = entries_.size() - kept;
    entries_.resize(kept);
    cursor_ = std::min(cursor_, entries_.size());
    return removed;
}

std::size_t KeyedList::TrimBlankFront(std::size_t max) {
    std::lock_guard lock(opLock_);
    std::size_t n = 0;
    while (n < max && n < entries_.size() && IsBlank(entries_[n].key.View())) {
        FreeEntry(entries_[n]);
        ++n;
    }
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
    // Shifts the cursor by what was removed before it: 5 becomes 3 after removing 2, while a
    // cursor inside the removed part goes to the new front.
    cursor_ = cursor_ > n ? cursor_ - n : 0;
    return n;
}

// The source must not be entries_ itself, since appending could reallocate the vector during the
// loop.
void KeyedList::CopyFromLocked(const std::vector<Entry>& from) {
    for (const Entry& e : from) {
        AddLocked(e.key.View(), e.value.IsNone() ? OptionalText() : OptionalText(e.value.View()),
                  e.flags);
    }
}

void KeyedList::AppendAllFrom(KeyedList& other) {
    // Besides having nothing to move, a list given itself would lock its own lock twice in
    // LockPair.
    if (&other == this) return;
    LockPair(opLock_, other.opLock_);
    if (storage_ == other.storage_) {
        while (capacity_ < entries_.size() + other.entries_.size()) capacity_ *= 2;
        entries_.reserve(capacity_);
        // The handles are taken over as they are, and Absorb then hands their texts to this store.
        // Clearing the other vector without freeing is therefore required: freeing would release
        // texts now in use here.
        entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
        store_.Absorb(other.store_);
        other.entries_.clear();  // the texts now belong to this list
        other.cursor_ = 0;
    } else {
        CopyFromLocked(other.entries_);
        other.ClearLocked();
    }
    other.opLock_.unlock();
    opLock_.unlock();
}

void KeyedList::CopyAllFrom(const KeyedList& other) {
    if (&other == this) {
        std::lock_guard lock(opLock_);
        // A copy of the handles fixes what is to be appended, so the loop neither follows the
        // growing vector nor picks up its own additions.
        const std::vector<Entry> same = entries_;
        CopyFromLocked(same);
        return;
    }
    LockPair(opLock_, other.opLock_);
    CopyFromLocked(other.entries_);
    other.opLock_.unlock();
    opLock_.unlock();
}

void KeyedList::Assign(const KeyedList& other) {
    // Clearing comes before copying, so assigning a list to itself would otherwise lose its
    // contents.
    if (&other == this) return;
    LockPair(opLock_, other.opLock_);
    ClearLocked();
    CopyFromLocked(other.entries_);
    other.opLock_.unlock();
    opLock_.unlock();
}

void KeyedList::AppendTexts(const StringList& texts, OptionalText value, uint32_t flags) {
    // One lock around the whole loop lets other threads see either none or all of the new entries.
    // Each entry stores its own copy of value.
    std::lock_guard lock(opLock_);
    for (std::size_t i = 0; i < texts.Count(); ++i) AddLocked(texts.At(i), value, flags);
}

void KeyedList::Reset() {
    std::lock_guard lock(opLock_);
    cursor_ = 0;
}

// The lock covers a single step, not the loop. Two threads iterating at once share the cursor and
// would split the entries between them, so callers hold the user lock from Reset to the last Next.
bool KeyedList::Next(std::u16string* key, std::u16string* value, uint32_t* flags) {
    std::lock_guard lock(opLock_);
    if (cursor_ >= entries_.size()) return false;
    CopyOut(entries_[cursor_++], key, value, flags);
    return true;
}

std::size_t KeyedList::Count() const {
    std::lock_guard lock(opLock_);
    return entries_.size();
}

std::size_t KeyedList::Capacity() const {
    std::lock_guard lock(opLock_);
    return capacity_;
}

std::size_t KeyedList::PoolBlocks() const {
    std::lock_guard lock(opLock_);
    return store_.BlockCount();
}

// Unlike a loop over Next, this leaves the cursor alone and keeps a missing value apart from an
// empty one.
std::vector<KeyedEntry> KeyedList::Snapshot() const {
    std::lock_guard lock(opLock_);
    std::vector<KeyedEntry> out(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        out[i].key.assign(entries_[i].key.View());
        if (!entries_[i].value.IsNone()) out[i].value.emplace(entries_[i].value.View());
        out[i].flags = entries_[i].flags;
    }
    return out;
}

}  // namespace melodeck
