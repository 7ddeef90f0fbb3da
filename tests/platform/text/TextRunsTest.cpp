#include "platform/text/TextRuns.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/Text.h"

namespace melodeck::text {
namespace {

// The runs from left to right, each as its text in logical order, "<" before a
// right-to-left one.
std::u16string Shown(std::u16string_view line) {
    std::u16string shown;
    for (const DirectionRun& run : VisualRuns(line)) {
        if (!shown.empty()) shown += u'|';
        if (run.rightToLeft) shown += u'<';
        shown += line.substr(run.start, run.length);
    }
    return shown;
}

TEST(TextRuns, VisualRunsFollowTheBidirectionalAlgorithm) {
    const struct {
        std::u16string line;
        std::u16string shown;
    } cases[] = {
        {u"", u""},
        {u"Plain title", u"Plain title"},
        {u"東京 夜曲", u"東京 夜曲"},
        // Latin first: the line runs left to right, the Arabic title sits on the right.
        {u"Live سلام", u"Live |<سلام"},
        // Hebrew first: the line runs right to left, so the Latin word is leftmost and
        // the space between belongs to the Hebrew.
        {u"שיר Live", u"Live|<שיר "},
        // Numbers keep their own order within right-to-left text.
        {u"שיר 42", u"42|<שיר "},
        {u"سلام (live) عليكم", u"<) عليكم|live|<سلام ("},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(c.line), c.shown) << ToUtf8(c.line);
}

TEST(TextRuns, ScriptsAndAttachingCharacters) {
    EXPECT_STREQ(ScriptCode(U'a'), "Latn");
    EXPECT_STREQ(ScriptCode(U'\u0627'), "Arab");
    EXPECT_STREQ(ScriptCode(U'\u65E5'), "Hani");
    EXPECT_STREQ(ScriptCode(U'\u0E01'), "Thai");
    // Digits, spaces and marks take the script of what surrounds them.
    for (char32_t c : {U'1', U' ', U'\u0301', U'\u3099'}) EXPECT_EQ(ScriptCode(c), nullptr);
    for (char32_t c : {U'\u0301', U'\u0E48', U'\u3099', U'\u05B8'}) EXPECT_TRUE(IsCombiningMark(c));
    for (char32_t c : {U'\u200D', U'\uFE0F', U'\u200F', U'\u00AD'})
        EXPECT_TRUE(IsDefaultIgnorable(c));
    EXPECT_FALSE(IsCombiningMark(U'a'));
    EXPECT_FALSE(IsDefaultIgnorable(U' '));
}

}  // namespace
}  // namespace melodeck::text
