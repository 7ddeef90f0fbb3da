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
        if (list) list->Clear();
    }
}

}  // namespace melodeck
