#pragma once
// How a line of text is cut up for drawing: the runs of one direction in the order they
// are shown (the Unicode bidirectional algorithm), the script of a character (for
// shaping), and the characters that belong to the one before them. Thread-safe.
#include <cstddef>
#include <string_view>
#include <vector>

namespace melodeck::text {

struct DirectionRun {
    std::size_t start = 0;  // UTF-16 units into the line, which is in logical order
    std::size_t length = 0;
    bool rightToLeft = false;
};

// The line's runs from left to right as shown. The first strong character sets the
// line's direction (left to right without one). An empty line has no run.
std::vector<DirectionRun> VisualRuns(std::u16string_view line);

// The four-letter ISO 15924 code of c's script ("Arab", "Hani", "Thai"), or nullptr for
// characters of no script of their own (digits, punctuation, combining marks).
const char* ScriptCode(char32_t c);

// The code point at `*pos` in UTF-16 text, which moves `*pos` past it (a lone surrogate
// stands for itself).
char32_t NextCodePoint(std::u16string_view s, std::size_t* pos);

// Combining marks (accents, vowel signs) sit on the character before them.
bool IsCombiningMark(char32_t c);
// Joiners, variation selectors, direction marks and the like: nothing of their own is
// drawn, they only change their neighbours.
bool IsDefaultIgnorable(char32_t c);

}  // namespace melodeck::text
