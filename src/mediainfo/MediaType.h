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
// The three song types the tag manager and the stored settings know.
inline constexpr uint32_t MEDIA_SONG_MASK = MEDIA_MP3 | MEDIA_WMA | MEDIA_AAC;  // 0x0111
// Playlists other programs write, read like ASX files: M3U in the ANSI code page and in
// UTF-8, PLS, XSPF.
inline constexpr uint32_t MEDIA_M3U = 0x2000;
inline constexpr uint32_t MEDIA_M3U8 = 0x4000;
inline constexpr uint32_t MEDIA_PLS = 0x8000;
inline constexpr uint32_t MEDIA_XSPF = 0x10000;
inline constexpr uint32_t MEDIA_PLAYLIST_MASK =
    MEDIA_ASX | MEDIA_M3U | MEDIA_M3U8 | MEDIA_PLS | MEDIA_XSPF;
static_assert((MEDIA_PLAYLIST_MASK & MEDIA_SONG_MASK) == 0);

// Song types read by the Vorbis comment and MPEG-4 item readers.
inline constexpr uint32_t MEDIA_FLAC = 0x0002;  // .flac
inline constexpr uint32_t MEDIA_OGG = 0x0004;   // .ogg, .oga: Vorbis (or FLAC) in Ogg
inline constexpr uint32_t MEDIA_OPUS = 0x0008;  // .opus
inline constexpr uint32_t MEDIA_MP4 = 0x0200;   // .m4a, .mp4: AAC or ALAC in MPEG-4
// Every song type: what "is it a song" asks.
inline constexpr uint32_t MEDIA_ANY_SONG =
    MEDIA_SONG_MASK | MEDIA_FLAC | MEDIA_OGG | MEDIA_OPUS | MEDIA_MP4;

// The type of a path from the text after its last "." (anywhere in the path, so
// "\My.Music\song" is 0), compared ignoring case; 0 when it is none of ours. No file
// access.
uint32_t GetMediaType(std::u16string_view path);

}  // namespace melodeck
