/*
 * Keeps four sorted lists of distinct values, each next to the spellings that differ from its
 * entries only in case. SlotOf turns a column into a slot, and that slot indexes both
 * InFileOrder() and `spellings`, so the orders have to agree. ValueListsRebuild feeds records
 * through Insert into new lists. KeepSpellingsOf carries the shown spellings over to such lists,
 * while LearnSpellings merges their spellings into lists that stay.
 */
#include "library/ValueLists.h"

#include <algorithm>

namespace melodeck {

// spellingsKnown stays at its default false, since a cache file brings one spelling per value;
// LearnSpellings or ClearAll sets it later.
ValueLists ValueLists::ForOpen() {
    ValueLists v;
    v.artists = std::make_unique<StringList>(TextStorage::Pooled, 64, 256);
    v.albums = std::make_unique<StringList>(TextStorage::Pooled, 64, 256);
    v.genres = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    v.composers = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    return v;
}

// spellingsKnown can be true from the start because Insert notes each differing spelling as the
// records come in.
ValueLists ValueLists::ForRebuild() {
    ValueLists v;
    v.spellingsKnown = true;
    v.artists = std::make_unique<StringList>(TextStorage::Pooled, 64, 1024);
    v.albums = std::make_unique<StringList>(TextStorage::Pooled, 61, 1024);
    v.genres = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    v.composers = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    return v;
}

int ValueLists::SlotOf(int column) {
    switch (column) {
        case COLUMN_ARTIST:
            return 0;
        case COLUMN_ALBUM:
            return 1;
        case COLUMN_GENRE:
            return 2;
        case COLUMN_COMPOSER:
            return 3;
        default:
            return -1;
    }
}

StringList* ValueLists::ForColumn(int column) const {
    const int slot = SlotOf(column);
    return slot < 0 ? nullptr : InFileOrder()[static_cast<std::size_t>(slot)];
}

void ValueLists::ClearAll() {
    for (StringList* list : InFileOrder()) {
        if (list) list->Clear();
    }
    for (ValueSpellings& s : spellings) s.Clear();
    spellingsKnown = true;
}

void ValueLists::Insert(std::size_t slot, std::u16string_view value) {
    StringList* list = InFileOrder()[slot];
    if (list->InsertSortedUnique(value)) return;
    // The insert was refused, so an equal entry exists for FindSorted to find. With "Blue Album"
    // listed, "BLUE ALBUM" is noted beside it, while a second "Blue Album" changes nothing.
    const std::u16string_view listed = list->At(static_cast<std::size_t>(list->FindSorted(value)));
    if (listed != value) spellings[slot].Note(listed, value);
}

std::vector<std::u16string> ValueLists::SpellingsOf(int column, std::u16string_view value) const {
    std::vector<std::u16string> out{std::u16string(value)};
    const int slot = SlotOf(column);
    if (slot < 0) return out;
    // A noted group already holds the listed spelling, because Note stores both of its texts; the
    // list is asked only when there is no group.
    if (const auto* noted = spellings[static_cast<std::size_t>(slot)].Of(value)) {
        for (const std::u16string& s : *noted) {
            if (s != value) out.push_back(s);
        }
    } else if (const std::u16string_view listed = Listed(column, value); listed != value) {
        out.emplace_back(listed);
    }
    return out;
}

std::u16string_view ValueLists::Listed(int column, std::u16string_view value) const {
    const StringList* list = ForColumn(column);
    const std::ptrdiff_t at = list ? list->FindSorted(value) : -1;
    return at < 0 ? value : list->At(static_cast<std::size_t>(at));
}

void ValueLists::KeepSpellingsOf(const ValueLists& shown) {
    for (std::size_t slot = 0; slot < spellings.size(); ++slot) {
        StringList* list = InFileOrder()[slot];
        const StringList* before = shown.InFileOrder()[slot];
        if (!list || !before) continue;
        spellings[slot].ForEach([&](const std::vector<std::u16string>& all) {
            const std::ptrdiff_t at = before->FindSorted(all.front());
            // Ends the work for this value only: `shown` does not list it, so there is no spelling
            // to keep.
            if (at < 0) return;
            const std::u16string kept(before->At(static_cast<std::size_t>(at)));
            // The records no longer hold the shown spelling, so the one the rebuild picked stays.
            if (std::find(all.begin(), all.end(), kept) == all.end()) return;
            // Same place in the sorted list: the spellings are equal ignoring case.
            list->FindAndRemove(kept);
            list->InsertSortedUnique(kept);
        });
    }
}

void ValueLists::LearnSpellings(ValueLists* fresh) {
    for (std::size_t slot = 0; slot < spellings.size(); ++slot) {
        ValueSpellings& learned = fresh->spellings[slot];
        spellings[slot].ForEach([&](const std::vector<std::u16string>& all) {
            // Notes go into the map of `fresh`, which is moved back below, so `fresh` loses its
            // spellings.
            for (const std::u16string& s : all) learned.Note(all.front(), s);
        });
        const StringList* mine = InFileOrder()[slot];
        const StringList* records = fresh->InFileOrder()[slot];
        for (std::size_t i = 0; mine && records && i < records->Count(); ++i) {
            const std::u16string_view spelling = records->At(i);
            const std::ptrdiff_t at = mine->FindSorted(spelling);
            if (at >= 0 && mine->At(static_cast<std::size_t>(at)) != spelling)
                learned.Note(mine->At(static_cast<std::size_t>(at)), spelling);
        }
        spellings[slot] = std::move(learned);
    }
    spellingsKnown = true;
}

void ValueListsRebuild::Add(const std::u16string_view* v) {
    for (std::size_t i = 0; i < 4; ++i) {
        // Without hasLast_, an empty text in the first record would equal the still empty last_
        // and never reach Insert.
        if (hasLast_ && v[i] == last_[i]) continue;
        last_[i].assign(v[i]);
        // met_ compares exactly: after "Rock", another "Rock" goes no further, but "ROCK" reaches
        // Insert and is noted there.
        if (met_[i].find(v[i]) != met_[i].end()) continue;
        met_[i].emplace(v[i]);
        lists_.Insert(i, v[i]);
    }
    hasLast_ = true;
}

}  // namespace melodeck
