#pragma once
// Whose album a song's is, so that two artists' "Greatest Hits" are two albums: its
// album artist when it has one; else the one artist of the songs of that album name
// in its folder that have no album artist; when those songs have several artists, the
// compilation kCompilation (as are songs whose album artist is that). Songs with neither
// an album artist nor an artist in their folder's album belong to no one (""). Names
// and owners compare ignoring case; an owner is spelled as its first song spelled it.
//
// Threads: a plain object; one thread at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace melodeck {

inline constexpr std::u16string_view kCompilation = u"Various Artists";

class AlbumOwners {
  public:
    // The next song (its number is the count of songs added before it); `path` is its
    // device path, whose folder counts.
    void Add(std::u16string_view album, std::u16string_view albumArtist, std::u16string_view artist,
             std::u16string_view path);
    // The owner of song `n`.
    std::u16string_view OwnerOf(std::size_t n) const;
    std::size_t Count() const { return songs_.size(); }

  private:
    static constexpr uint32_t kGroup = 0x80000000u;  // a song's slot names its group
    struct Group {
        uint32_t artist = UINT32_MAX;  // owner id of its first artist
        bool several = false;
    };
    uint32_t OwnerId(std::u16string_view owner);

    std::vector<uint32_t> songs_;  // owner id, or kGroup | group number
    std::vector<std::u16string> owners_;
    std::unordered_map<std::u16string, uint32_t> ownerIds_;  // by folded owner
    std::vector<Group> groups_;
    std::unordered_map<std::u16string, uint32_t> groupIds_;  // folded album, 0, folder
};

}  // namespace melodeck
