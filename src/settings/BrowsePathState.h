#pragma once
// One browse path through the library tree: the depth of the current view, per level
// the chosen item and the first visible row, and per library column the value chosen for
// it on the way down. Copied whole between the settings and the library manager.
// Plain value type.
#include <array>
#include <cstdint>
#include <string>

namespace melodeck {

struct BrowsePathState {
    static constexpr int kLevels = 10;
    static constexpr int kFilters = 9;  // library columns 0 to 8

    int32_t depth = 0;  // 0 is the root; index[depth] is the current view
    std::array<int32_t, kLevels> index{};
    std::array<int32_t, kLevels> viewIndex{};
    std::array<std::u16string, kFilters> filter;  // each at most 259 units

    bool operator==(const BrowsePathState&) const = default;
};

}  // namespace melodeck
