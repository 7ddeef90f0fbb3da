#pragma once
// Which files are songs the program handles and which are playlists, by extension.
//
// Threads: pure functions, any thread.
#include <cstdint>
#include <string_view>

namespace melodeck {

inline constexpr uint32_t MEDIA_MP3 = 0x0001;
inline constexpr uint32_t MEDIA_WMA = 0x0010;
inline constexpr uint32_t MEDIA_AAC = 0x0100;
inline constexpr uint32_t MEDIA_ASX = 0x1000;
inline constexpr uint32_t MEDIA_SONG_MASK = MEDIA_MP3 | MEDIA_WMA | MEDIA_AAC;  // 0x0111

// The type of a path from the text after its last "." (anywhere in the path, so
// "\My.Music\song" is 0), compared ignoring case; 0 when it is none of ours. No file
// access.
uint32_t GetMediaType(std::u16string_view path);

}  // namespace melodeck
