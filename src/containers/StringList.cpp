/*
 * Keeps an ordered vector of small pointer-and-length records while a text store holds the
 * characters, so sorting moves records rather than texts. Adding copies the text into the store
 * before recording it, and removing hands it back before the record goes. The sorted lookups share
 * one binary search that relies on the list being in case-ignoring order, so call Sort after
 * appending out of order and before using them. A single cursor drives iteration and is shifted
 * when single entries are inserted or removed ahead of it.
 */
#include "containers/StringList.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace melodeck {

// A capacity of 0 becomes 1, because growth works by doubling and 0 would stay 0.
StringList::StringList(TextStorage storage, std::size_t capacity, std::size_t blockBytes)
    : store_(storage, blockBytes), capacity_(capacity ? capacity : 1) {
    texts_.reserve(capacity_);
}

StringList::~StringList() {
    Clear();
}

void StringList::Grow() {
    if (texts_.size() < capacity_) return;
    capacity_ *= 2;
    texts_.reserve(capacity_);
}

std::size_t StringList::Add(std::u16string_view text) {
    Grow();
    texts_.push_back(store_.Store(text));
    return texts_.size();
}

// Stops at the first hit, so among several texts equal ignoring case the index may be any of them.
// Without a hit, lo is the insert position: for "d" in {a, c, e}, mid 1 gives lo = 2, mid 2 gives
// hi = 2, and the result is 2.
std::size_t StringList::Search(std::u16string_view text, bool* equal) const {
    std::size_t lo = 0, hi = texts_.size();
    *equal = false;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = text::CompareNoCase(text, texts_[mid].View());
        if (c == 0) {
            *equal = true;
            return mid;
        }
        if (c < 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

bool StringList::InsertSortedUnique(std::u16string_view text) {
    bool equal = false;
    const std::size_t at = Search(text, &equal);
    if (equal) return false;
    Grow();
    texts_.insert(texts_.begin() + static_cast<std::ptrdiff_t>(at), store_.Store(text));
    // Keeps the cursor on the same upcoming text; an insert exactly at the cursor is returned by
    // the following Next.
    if (cursor_ > at) ++cursor_;
    return true;
}

bool StringList::FindAndRemove(std::u16string_view text) {
    bool equal = false;
    const std::size_t at = Search(text, &equal);
    if (!equal) return false;
    return Remove(at);
}

std::ptrdiff_t StringList::FindSorted(std::u16string_view text) const {
    bool equal = false;
    const std::size_t at = Search(text, &equal);
    return equal ? static_cast<std::ptrdiff_t>(at) : -1;
}

std::ptrdiff_t StringList::FindSortedExact(std::u16string_view text) const {
    bool equal = false;
    const std::size_t at = Search(text, &equal);
    if (!equal) return -1;
    // The search may land anywhere in a run of texts equal ignoring case, so walk back from the
    // hit, itself included, then forward, stopping where the run ends.
    for (std::size_t i = at + 1; i-- > 0;) {
        if (text::CompareNoCase(text, texts_[i].View()) != 0) break;
        if (texts_[i].View() == text) return static_cast<std::ptrdiff_t>(i);
    }
    for (std::size_t i = at + 1; i < texts_.size(); ++i) {
        if (text::CompareNoCase(text, texts_[i].View()) != 0) break;
        if (texts_[i].View() == text) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

bool StringList::Get(std::size_t index, std::u16string* text) const {
    if (index >= texts_.size()) return false;
    if (text) text->assign(texts_[index].View());
    return true;
}

std::u16string_view StringList::At(std::size_t index) const {
    return index < texts_.size() ? texts_[index].View() : std::u16string_view(u"");
}

bool StringList::Remove(std::size_t index) {
    if (index >= texts_.size()) return false;
    store_.Free(texts_[index]);
    texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the text Next just returned (index cursor_ - 1) therefore skips nothing.
    if (cursor_ > index) --cursor_;
    return true;
}

void StringList::Clear() {
    // Plain texts must be freed one by one, since the store's own Clear only drops pooled blocks.
    for (auto& t : texts_) store_.Free(t);
    texts_.clear();
    store_.Clear();
    cursor_ = 0;
}

void StringList::Sort() {
    std::sort(texts_.begin(), texts_.end(), [](const StoredText& a, const StoredText& b) {
        return text::CompareNoCase(a.View(), b.View()) < 0;
    });
}

void StringList::AppendAllFrom(StringList& other) {
    if (&other == this) return;
    if (store_.Kind() == other.store_.Kind()) {
        while (capacity_ < texts_.size() + other.texts_.size()) capacity_ *= 2;
        texts_.reserve(capacity_);
        // Only the records are copied; the characters stay at their addresses, so these pointers
        // remain valid once Absorb has taken over any pooled blocks.
        texts_.insert(texts_.end(), other.texts_.begin(), other.texts_.end());
        store_.Absorb(other.store_);
        other.texts_.clear();  // the texts now belong to this list
        other.cursor_ = 0;
    } else {
        CopyAllFrom(other);
        other.Clear();
    }
}

void StringList::Assign(const StringList& other) {
    // Without this check, Clear would empty the source before it is copied.
    if (&other == this) return;
    Clear();
    CopyAllFrom(other);
}

void StringList::CopyAllFrom(const StringList& other) {
    const std::size_t n = other.texts_.size();  // also right when other is this list
    for (std::size_t i = 0; i < n; ++i) {
        // Copy the view first: Add may reallocate texts_ when other is this list.
        const std::u16string_view t = other.texts_[i].View();
        Add(t);
    }
}

bool StringList::Equals(const StringList& other) const {
    if (texts_.size() != other.texts_.size()) return false;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i].View() != other.texts_[i].View()) return false;
    }
    return true;
}

bool StringList::Next(std::u16string* text) {
    if (cursor_ >= texts_.size()) return false;
    if (text) text->assign(texts_[cursor_].View());
    ++cursor_;
    return true;
}

std::vector<std::u16string> StringList::ToVector() const {
    std::vector<std::u16string> out;
    out.reserve(texts_.size());
    for (const auto& t : texts_) out.emplace_back(t.View());
    return out;
}

}  // namespace melodeck
