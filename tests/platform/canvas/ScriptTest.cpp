// Text in every script the system has fonts for: glyphs the skin's face lacks come from
// fallback faces (never the missing-glyph box), measured as they are drawn, and
// right-to-left text is shown in visual order.
#include <gtest/gtest.h>

#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/TextLayout.h"
#include "platform/text/Text.h"
#include "platform/text/TextRuns.h"

namespace melodeck {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0;

Font MakeFont(int quality = FONT_QUALITY_NONANTIALIASED, int weight = 0) {
    Font font;
    EXPECT_TRUE(Font::Create({u"Tahoma", 24, weight, quality}, &font));
    return font;
}

Bitmap Draw(const Font& font, std::u16string_view text, int width = 400) {
    OffscreenCanvas canvas(width, 40, kWhite);
    canvas.DrawText(font, text, {0, 0, width, 40}, DT_SINGLELINE, kBlack);
    return std::move(canvas.GetBitmap());
}

// Whether columns [aLeft, aLeft + width) of `a` hold the same pixels as the columns from
// bLeft on of `b` (pictures of one height).
bool SameColumns(const Bitmap& a, int aLeft, const Bitmap& b, int bLeft, int width) {
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < a.Height(); ++y) {
            if (a.GetPixel(aLeft + x, y) != b.GetPixel(bLeft + x, y)) return false;
        }
    }
    return true;
}

int InkCount(const Bitmap& b) {
    int ink = 0;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) ink += b.GetPixel(x, y) != kWhite;
    }
    return ink;
}

bool SameImage(const Bitmap& a, const Bitmap& b) {
    return a.GetSize() == b.GetSize() && SameColumns(a, 0, b, 0, a.Width());
}

struct Sample {
    const char* script;
    std::u16string text;
};

const Sample kSamples[] = {
    {"Greek", u"Καλημέρα"},
    {"Cyrillic", u"Песня"},
    {"Chinese", u"夜曲"},
    {"Japanese", u"さくらの歌"},
    {"full-width", u"ＡＢＣ１２３"},
    {"Korean", u"봄날"},
    {"Thai", u"เพลงไทย"},
    {"Arabic", u"سلام"},
    {"Hebrew", u"שיר"},
    {"emoji", u"\U0001F600"},
};

TEST(ScriptTest, EveryCharacterIsDrawnWithARealGlyph) {
    for (int quality : {FONT_QUALITY_NONANTIALIASED, FONT_QUALITY_ANTIALIASED}) {
        Font font = MakeFont(quality);
        // No font has U+FFFF: what the face draws for a character it cannot find.
        const Bitmap missing = Draw(font, u"\uFFFF");
        ASSERT_GT(InkCount(missing), 0);
        for (const Sample& sample : kSamples) {
            for (std::size_t i = 0, next = 0; i < sample.text.size(); i = next) {
                text::NextCodePoint(sample.text, &next);
                Bitmap drawn = Draw(font, sample.text.substr(i, next - i));
                EXPECT_GT(InkCount(drawn), 0) << sample.script << " " << i;
                EXPECT_FALSE(SameImage(drawn, missing)) << sample.script << " " << i;
            }
        }
    }
}

TEST(ScriptTest, MeasuringIsTheDrawnWidth) {
    for (int weight : {400, 700}) {
        Font font = MakeFont(FONT_QUALITY_ANTIALIASED, weight);
        for (const Sample& sample : kSamples) {
            const std::u16string text = u"Song " + sample.text;
            const int width = font.Measure(text).width;
            EXPECT_EQ(RenderLine(font, text).width, width) << sample.script;
            EXPECT_EQ(RenderLine(font, sample.text).width, font.Measure(sample.text).width)
                << sample.script;
            // A run in a fallback face adds its own width, not the missing glyph's.
            EXPECT_EQ(width, font.Measure(u"Song ").width + font.Measure(sample.text).width)
                << sample.script;
        }
    }
}

TEST(ScriptTest, DecomposedAccentsAndMarksDrawAsTheComposedCharacter) {
    Font font = MakeFont();
    const struct {
        std::u16string decomposed;
        std::u16string composed;
    } cases[] = {
        {u"Cafe\u0301", u"Café"},
        {u"\u304B\u3099", u"\u304C"},  // ka + voiced mark: ga, as file names from some systems
        {u"\u30D8\u309A", u"\u30DA"},  // he + semi-voiced mark: pe
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameImage(Draw(font, c.decomposed), Draw(font, c.composed)))
            << text::ToUtf8(c.composed);
    }
}

TEST(ScriptTest, RightToLeftTextIsShownInVisualOrder) {
    Font font = MakeFont();
    const struct {
        std::u16string line;
        std::u16string left;   // what is shown at the line's left edge
        std::u16string right;  // and what at its right edge
    } cases[] = {
        // The first strong character sets the direction: Latin first keeps it on the left.
        {u"Live سلام", u"Live ", u"سلام"},
        {u"سلام Live", u"Live", u"سلام "},
        // Within a right-to-left word the first letter is the rightmost.
        {u"שיר", u"ר", u"שי"},
        // Digits keep their order inside right-to-left text.
        {u"שיר 42", u"42", u"שיר "},
    };
    for (const auto& c : cases) {
        const Bitmap line = Draw(font, c.line);
        const int width = font.Measure(c.line).width;
        const int leftWidth = font.Measure(c.left).width;
        ASSERT_EQ(width, leftWidth + font.Measure(c.right).width) << text::ToUtf8(c.line);
        EXPECT_TRUE(SameColumns(line, 0, Draw(font, c.left), 0, leftWidth)) << text::ToUtf8(c.line);
        EXPECT_TRUE(SameColumns(line, leftWidth, Draw(font, c.right), 0, width - leftWidth))
            << text::ToUtf8(c.line);
    }
}

TEST(ScriptTest, EndEllipsisCutsTextInFallbackFaces) {
    Font font = MakeFont();
    for (const std::u16string& text : {std::u16string(u"桜の花びらが舞い散る春の日の歌"),
                                       std::u16string(u"봄날 벚꽃 엔딩 노래")}) {
        const int room = font.Measure(text).width / 2;
        std::u16string cut = EllipsizeEnd(font, text, room);
        ASSERT_GE(cut.size(), 4u);
        std::u16string kept = cut.substr(0, cut.size() - 3);
        EXPECT_EQ(cut.substr(kept.size()), u"...");
        EXPECT_EQ(text.substr(0, kept.size()), kept);
        EXPECT_LE(font.Measure(cut).width, room);
        EXPECT_GT(font.Measure(text.substr(0, kept.size() + 1) + u"...").width, room);
        // Drawn in the rect, the cut text stays inside it.
        OffscreenCanvas canvas(400, 40, kWhite);
        canvas.DrawText(font, text, {0, 0, room, 40}, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP,
                        kBlack);
        EXPECT_TRUE(SameImage(canvas.GetBitmap(), Draw(font, cut)));
        EXPECT_TRUE(SameColumns(canvas.GetBitmap(), room, Draw(font, u""), room, 400 - room));
    }
}

}  // namespace
}  // namespace melodeck
