#pragma once
// The playlist side of change tracking, implemented by the playlist manager: the
// scanner reports playlist files that appear, vanish or move, and the card refresh
// hands over the names of the present cards.
//
// Threads: called on the main thread (change intake, card refresh).
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

inline constexpr int PLAYLIST_OWN = 16;
inline constexpr int PLAYLIST_DEVICE = 32;
inline constexpr int PLAYLIST_CARD = 64;

class PlaylistTracker {
  public:
    virtual ~PlaylistTracker() = default;
    virtual int AddOrRefresh(int kind, std::u16string_view path) = 0;
    virtual int RemoveByPath(int kind, std::u16string_view path) = 0;
    virtual int Moved(int kind, std::u16string_view oldPath, std::u16string_view newPath) = 0;
    virtual void SetCards(const std::vector<std::u16string>& names) = 0;
};

}  // namespace melodeck
