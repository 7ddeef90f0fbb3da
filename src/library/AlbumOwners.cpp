/*
 * Songs are numbered in the order added, each with one slot: an owner id, or a group number marked
 * with kGroup. Groups are resolved only in OwnerOf, so a later Add can still change the owner of
 * earlier songs; ask once all are added.
 */
#include "library/AlbumOwners.h"

#include "platform/text/Text.h"

namespace melodeck {

uint32_t AlbumOwners::OwnerId(std::u16string_view owner) {
    // For a known owner emplace changes nothing, and the first id and spelling stay.
    const auto [at, added] =
        ownerIds_.emplace(text::FoldCase(owner), static_cast<uint32_t>(owners_.size()));
    if (added) owners_.emplace_back(owner);
    return at->second;
}

void AlbumOwners::Add(std::u16string_view album, std::u16string_view albumArtist,
                      std::u16string_view artist, std::u16string_view path) {
    if (!albumArtist.empty()) {
        songs_.push_back(OwnerId(albumArtist));
        return;
    }
    const std::size_t slash = path.rfind(u'\\');
    std::u16string key = text::FoldCase(album);
    // The separator keeps album "ab" in folder "c" apart from album "a" in folder "bc".
    key.push_back(u'\0');
    key.append(path.substr(0, slash == std::u16string_view::npos ? 0 : slash));
    const auto [at, added] =
        groupIds_.emplace(std::move(key), static_cast<uint32_t>(groups_.size()));
    if (added) groups_.emplace_back();
    songs_.push_back(kGroup | at->second);
    // A song without an artist still joins the group and takes its owner.
    if (artist.empty()) return;
    Group& group = groups_[at->second];
    const uint32_t id = OwnerId(artist);
    if (group.artist == UINT32_MAX) {
        group.artist = id;
    } else if (group.artist != id) {
        group.several = true;
    }
}

// Requires n < Count(). The view may point into owners_, so use it before the next Add.
std::u16string_view AlbumOwners::OwnerOf(std::size_t n) const {
    const uint32_t slot = songs_[n];
    if (!(slot & kGroup)) return owners_[slot];
    const Group& group = groups_[slot & ~kGroup];
    if (group.several) return kCompilation;
    return group.artist == UINT32_MAX ? std::u16string_view() : owners_[group.artist];
}

}  // namespace melodeck
