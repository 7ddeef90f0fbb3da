#pragma once
// The sample rows, texts and times the skin preview shows.
#include <cstdint>
#include <string>
#include <vector>

namespace melodeck::preview {

struct SampleRow {
    std::u16string text;
    uint32_t flags = 0;  // the browser's row flags: 0x1 more, 0x2 disabled, 0x4/0x8 tick box,
                         // 0x20 playlist, 0x200 marked
    bool nowPlaying = false;
};

std::vector<SampleRow> BrowserRows();
std::vector<SampleRow> EditRows();

inline constexpr int kBrowserSelection = 2;
inline constexpr int kEditSelection = 1;

}  // namespace melodeck::preview
