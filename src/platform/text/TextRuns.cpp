/*
 * Answers the questions that drawing a line of text raises, using ICU's character data. VisualRuns
 * cuts the line into direction runs, and the other functions look at one code point at a time,
 * which NextCodePoint takes from the text. They share no state: the caller carries the position.
 */
#include "platform/text/TextRuns.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace melodeck::text {
namespace {

struct BidiCloser {
    void operator()(UBiDi* b) const { ubidi_close(b); }
};

// Below the Hebrew block there is no right-to-left character at all, so most lines skip
// the algorithm.
bool MayHoldRightToLeft(std::u16string_view line) {
    // Surrogates lie above 0x0590 too, so right-to-left characters stored as pairs also reach the
    // algorithm.
    return std::any_of(line.begin(), line.end(), [](char16_t c) { return c >= 0x0590; });
}

}  // namespace

std::vector<DirectionRun> VisualRuns(std::u16string_view line) {
    if (line.empty()) return {};
    if (!MayHoldRightToLeft(line)) return {{0, line.size(), false}};
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(line.size());
    // ICU calls do nothing once status holds a failure, so the single check after the run count
    // covers all three.
    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(length, 0, &status));
    ubidi_setPara(bidi.get(), line.data(), length, UBIDI_DEFAULT_LTR, nullptr, &status);
    int32_t count = ubidi_countRuns(bidi.get(), &status);
    if (U_FAILURE(status)) return {{0, line.size(), false}};
    std::vector<DirectionRun> runs;
    runs.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t start = 0;
        int32_t runLength = 0;
        UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), i, &start, &runLength);
        // Starts are logical: two Hebrew letters, a space and "ab" give {3, 2, false}, then {0, 3,
        // true}.
        runs.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(runLength),
                        direction == UBIDI_RTL});
    }
    return runs;
}

const char* ScriptCode(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED ||
        script == USCRIPT_UNKNOWN) {
        return nullptr;
    }
    return uscript_getShortName(script);
}

char32_t NextCodePoint(std::u16string_view s, std::size_t* pos) {
    UChar32 c = 0;
    // Needs *pos < s.size(): the first unit is read unchecked, and the size just bounds the look
    // for a trail surrogate.
    U16_NEXT(s.data(), *pos, s.size(), c);
    return static_cast<char32_t>(c);
}

bool IsCombiningMark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

bool IsDefaultIgnorable(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0;
}

}  // namespace melodeck::text
