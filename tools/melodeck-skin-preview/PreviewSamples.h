#pragma once
// The sample songs, rows and times the skin preview shows.
#include <cstdint>
#include <string>
#include <vector>

namespace melodeck::preview {

struct SampleRow {
    SampleRow(std::u16string t, uint32_t f, bool playing = false, std::u16string p = {})
        : text(std::move(t)), flags(f), nowPlaying(playing), path(std::move(p)) {}
    std::u16string text;
    uint32_t flags;  // the browser's row flags: 0x1 more, 0x2 disabled, 0x4/0x8 tick box,
                     // 0x20 playlist, 0x200 marked
    bool nowPlaying;
    std::u16string path;  // a song's file
};

struct SampleSong {
    std::u16string path, title, artist, album, genre;
};

std::vector<SampleRow> BrowserRows();
std::vector<SampleRow> EditRows();   // the playlist editor, some rows marked
std::vector<SampleRow> CheckRows();  // the song selection, tick boxes
const std::vector<SampleSong>& Songs();

inline constexpr int kBrowserSelection = 2;
inline constexpr int kEditSelection = 1;
inline constexpr double kSampleDuration = 215.0;
inline constexpr double kSamplePosition = 64.0;

}  // namespace melodeck::preview
