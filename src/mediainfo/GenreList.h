#pragma once
// The ID3 genre numbers 0 to 147 and their names. The MP3 tag reader and the tag
// manager use the same numbers with partly different spellings ("Trip-Hop" against
// "Trip Hop", "Thrash Metal" against "Trash Metal"); users see both, so both are kept.
//
// Threads: constant data, any thread.
#include <cstdint>
#include <string_view>

namespace melodeck {

inline constexpr int kGenreCount = 148;

// Empty for a number outside 0 to 147.
std::u16string_view Mp3GenreName(int64_t number);
std::u16string_view ManagerGenreName(int64_t number);

}  // namespace melodeck
