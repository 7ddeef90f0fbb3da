#include "platform/text/Text.h"

#include <gtest/gtest.h>

namespace melodeck::text {
namespace {

TEST(Text, CompareNoCaseFoldsIndependentOfLocale) {
    struct Case {
        std::u16string a, b;
        int expected;
    } cases[] = {
        {u"Music", u"MUSIC", 0},
        {u"stra\u00DFe", u"STRA\u00DFE", 0},
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0},
        {u"abc", u"abd", -1},
        {u"b", u"A", 1},
        {u"", u"", 0},
        {u"a", u"", 1},
    };
    // A default string_view has a null data pointer; it must compare like an empty text.
    EXPECT_EQ(CompareNoCase(std::u16string_view(), u"asx"), -1);
    EXPECT_TRUE(EqualsNoCase(std::u16string_view(), u""));
    for (const auto& c : cases) {
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
    }
}

// The ASCII shortcut decides as ICU's full folding does: letters of other scripts, a
// character folding to two (the sharp s) or to an ASCII letter (the Kelvin sign).
TEST(Text, EqualsNoCaseAgreesWithTheFolding) {
    const struct {
        std::u16string a, b;
        bool equal;
    } cases[] = {
        {u".MP3", u".mp3", true},
        {u".mp3", u".mp4", false},
        {u"ab", u"abc", false},
        {u"abc", u"ab", false},
        {u"A[", u"a{", false},
        {u"stra\u00DFe", u"STRASSE", true},
        {u"TRAC\u212A", u"track", true},
        {u"x\u212A", u"y\u212A", false},
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", true},
        {u"", u"", true},
        {u"a", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.a) + " vs " + ToUtf8(c.b));
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal);
        EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal);
        EXPECT_EQ(CompareNoCase(c.a, c.b) == 0, c.equal);
    }
}

// Each thread keeps the converter it used last: another asked for in between, or a new
// ANSI code page, is taken as named.
TEST(Text, ConvertersFollowTheNameAsked) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Decode("\xE1", "ISO-8859-7"), u"\u03B1");
        EXPECT_EQ(FromAnsi("\xE1"), u"\u00E1");
    }
    ASSERT_TRUE(SetAnsiCodePage("ISO-8859-7"));
    EXPECT_EQ(FromAnsi("\xE1"), u"\u03B1");
    EXPECT_EQ(ToAnsi(u"\u03B1"), "\xE1");
    ASSERT_TRUE(SetAnsiCodePage("windows-1252"));
    EXPECT_EQ(FromAnsi("\xE1"), u"\u00E1");
}

TEST(Text, AnsiIsWindows1252) {
    // 0x80 is the euro sign and 0x93/0x94 curly quotes in windows-1252.
    EXPECT_EQ(FromAnsi("\x80\x93x\x94"), u"\u20AC\u201Cx\u201D");
    EXPECT_EQ(ToAnsi(u"\u20AC\u00E9"), "\x80\xE9");
}

TEST(Text, Utf8RoundTripAndInvalidBytes) {
    std::u16string s = u"Caf\u00E9 \U0001F3B5";
    EXPECT_EQ(FromUtf8(ToUtf8(s)), s);
    EXPECT_EQ(ToUtf8(s), "Caf\xC3\xA9 \xF0\x9F\x8E\xB5");
    std::string out = "x";
    AppendUtf8(u"\u20AC\xD800", &out);  // a lone surrogate becomes U+FFFD
    EXPECT_EQ(out, "x\xE2\x82\xAC\xEF\xBF\xBD");
    EXPECT_FALSE(IsValidUtf8("\xC3("));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
    EXPECT_EQ(FromUtf8("a\xFF"), u"a\uFFFD");
}

TEST(Text, TrimCutAndToInt) {
    EXPECT_EQ(Trim(u" \t word \r\n"), u"word");
    EXPECT_EQ(Trim(u"\u3000x\u00A0"), u"x");
    // Without a limit argument, Cut keeps 259 units.
    EXPECT_EQ(Cut(std::u16string(300, u'a')).size(), 259u);
    EXPECT_EQ(Cut(u"abc"), u"abc");
    // A pair across the limit goes whole; one inside it stays.
    EXPECT_EQ(Cut(u"ab\U0001F3B5", 3), u"ab");
    EXPECT_EQ(Cut(u"ab\U0001F3B5", 4), u"ab\U0001F3B5");
    EXPECT_EQ(Cut(u"ab\xD83C", 3), u"ab\xD83C");  // a lone lead unit is kept as it is
    EXPECT_EQ(ToInt(u"  -42x"), -42);
    EXPECT_EQ(ToInt(u"+7"), 7);
    EXPECT_EQ(ToInt(u"x1"), 0);
    // Too large a number stops at the limit instead of wrapping.
    EXPECT_EQ(ToInt(u"99999999999"), INT32_MAX);
}

TEST(Text, EscapeControls) {
    EXPECT_EQ(EscapeControls(u"a\tb\nc\rd"), u"a\\tb\\nc\\rd");
    EXPECT_EQ(EscapeControls(u"\x1B[2J\x07\x7F\x9B"), u"\\x1b[2J\\x07\\x7f\\x9b");
    // Backslashes stay single, so paths remain readable.
    EXPECT_EQ(EscapeControls(u"\\My Documents\\Caf\u00E9 \U0001F3B5"),
              u"\\My Documents\\Caf\u00E9 \U0001F3B5");
}

TEST(Text, Utf16LeBytes) {
    // The explicit length keeps the zero byte, where the literal would otherwise end.
    EXPECT_EQ(ToUtf16Le(u"A\u20AC"), std::string("A\0\xAC\x20", 4));
    // An odd last byte is dropped.
    EXPECT_EQ(FromUtf16Le(std::string("A\0B", 3)), u"A");
}

}  // namespace
}  // namespace melodeck::text
