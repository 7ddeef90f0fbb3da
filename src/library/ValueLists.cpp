/*
 * Creates the four value lists in two sets of sizes and fills them during a rebuild, where Add
 * takes one record at a time and hands the sorted lists only texts it has not met before.
 */
#include "library/ValueLists.h"

namespace melodeck {

ValueLists ValueLists::ForOpen() {
    ValueLists v;
    v.artists = std::make_unique<StringList>(TextStorage::Pooled, 64, 256);
    v.albums = std::make_unique<StringList>(TextStorage::Pooled, 64, 256);
    v.genres = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    v.composers = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    return v;
}

ValueLists ValueLists::ForRebuild() {
    ValueLists v;
    v.artists = std::make_unique<StringList>(TextStorage::Pooled, 64, 1024);
    v.albums = std::make_unique<StringList>(TextStorage::Pooled, 61, 1024);
    v.genres = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    v.composers = std::make_unique<StringList>(TextStorage::Pooled, 32, 512);
    return v;
}

StringList* ValueLists::ForColumn(int column) const {
    switch (column) {
        case COLUMN_ARTIST:
            return artists.get();
        case COLUMN_ALBUM:
            return albums.get();
        case COLUMN_GENRE:
            return genres.get();
        case COLUMN_COMPOSER:
            return composers.get();
        default:
            return nullptr;
    }
}

void ValueLists::ClearAll() {
    for (StringList* list : InFileOrder()) {
        // A default-built ValueLists holds null pointers.
        if (list) list->Clear();
    }
}

void ValueListsRebuild::Add(const std::u16string_view* v) {
    StringList* const lists[] = {lists_.artists.get(), lists_.albums.get(), lists_.genres.get(),
                                 lists_.composers.get()};
    for (std::size_t i = 0; i < 4; ++i) {
        // Without hasLast_ an empty text in the first record would equal the still empty last_ and
        // be skipped.
        if (hasLast_ && v[i] == last_[i]) continue;
        last_[i].assign(v[i]);
        // met_ compares exactly: after Abba, a later ABBA still goes on to InsertSortedUnique,
        // where the list treats the two as equal. A second Abba stops here.
        if (met_[i].find(v[i]) != met_[i].end()) continue;
        met_[i].emplace(v[i]);
        lists[i]->InsertSortedUnique(v[i]);
    }
    hasLast_ = true;
}

}  // namespace melodeck
