// Fonts, text extent and text drawing: alignment, vertical centring, end ellipsis and
// clipping, compared pixel for pixel with hard-edged (non-antialiased) text.
#include <gtest/gtest.h>

#include "platform/canvas/TextLayout.h"
#include "platform/text/Text.h"

#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/Font.h"

namespace melodeck {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0;

Font MakeFont(int height = 20, const char16_t* face = u"Tahoma") {
    Font font;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(Font::Create({face, height, 0, FONT_QUALITY_NONANTIALIASED}, &font));
    return font;
}

// The bounding box of every pixel that is not white.
Rect InkBox(const Bitmap& b) {
    // The box starts inside out, with left and top at their maximum and right and bottom at 0, so
    // the first inked pixel sets all four edges. Right and bottom are exclusive: a single pixel at
    // (5, 7) gives {5, 7, 6, 8}.
    Rect box{b.Width(), b.Height(), 0, 0};
    bool any = false;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.GetPixel(x, y) == kWhite) continue;
            any = true;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    // A blank picture gives an empty Rect instead of the inside-out starting box, which lets a
    // test check that nothing was drawn by comparing with Rect{}.
    return any ? box : Rect{};
}

bool SameImage(const Bitmap& a, const Bitmap& b) {
    // Sizes are compared first, so the loops never read outside the smaller picture.
    if (a.GetSize() != b.GetSize()) return false;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        }
    }
    return true;
}

Bitmap Draw(const Font& font, std::u16string_view text, Rect rect, uint32_t format,
            Size size = {200, 100}) {
    // Each call starts from a fresh white canvas, so two results differ only through the text,
    // rect, format and size passed in.
    OffscreenCanvas canvas(size.width, size.height, kWhite);
    canvas.DrawText(font, text, rect, format, kBlack);
    return std::move(canvas.GetBitmap());
}

TEST(FontTest, FacesResolveAndHeightIsTheLineHeight) {
    Font tahoma = MakeFont(20);
    ASSERT_TRUE(tahoma.IsValid());
    EXPECT_NEAR(tahoma.Height(), 20, 1);
    Font unknown = MakeFont(20, u"No Such Face 12345");
    EXPECT_TRUE(unknown.IsValid());  // fontconfig's best match stands in
    Font em;
    // A negative height asks for an em size, a positive one for the whole line height. That is why
    // 20 above gives a line of about 20, while -20 must give a taller one.
    ASSERT_TRUE(Font::Create({u"", -20, 700, 0}, &em));
    EXPECT_GT(em.Height(), 20);  // an em of 20 has a taller line
    EXPECT_GT(em.Measure(u"Wide").width, 0);
    EXPECT_EQ(tahoma.Measure(u"").width, 0);
}

TEST(FontTest, FitCountIsTheLongestPrefixThatFits) {
    Font font = MakeFont();
    std::u16string text = u"Melodeck plays music";
    // The widths run from no room at all to more than the whole text needs. For each, the prefix
    // of n characters must fit and the one of n + 1 must not; the first check is skipped when n is
    // 0, the second when no longer prefix exists.
    for (int width : {0, 1, 30, 75, 140, 1000}) {
        std::size_t n = font.FitCount(text, width);
        ASSERT_LE(n, text.size());
        if (n > 0) {
            EXPECT_LE(font.Measure(text.substr(0, n)).width, width);
        }
        if (n < text.size()) {
            EXPECT_GT(font.Measure(text.substr(0, n + 1)).width, width);
        }
    }
    // A surrogate pair is never split.
    std::u16string pair = u"a\U0001F3B5b";
    // The note takes units 1 and 2 of the string, so a count of 2 would cut between its halves.
    // One pixel more than the width of "a" puts the limit right at that character.
    std::size_t n = font.FitCount(pair, font.Measure(u"a").width + 1);
    EXPECT_NE(n, 2u);
}

// The rect is 160 wide. With a text width of 40, for example, the line starts at 20 left-aligned,
// at 20 + 120 / 2 = 80 centred and at 180 - 40 = 140 right-aligned.
TEST(TextTest, HorizontalAlignmentPlacesTheLineInItsRect) {
    Font font = MakeFont();
    Rect rect{20, 10, 180, 40};
    int w = font.Measure(u"Song").width;
    struct Case {
        uint32_t format;
        int lineLeft;
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE, rect.left},
        {DT_CENTER | DT_SINGLELINE, rect.left + (rect.Width() - w) / 2},
        {DT_RIGHT | DT_SINGLELINE, rect.right - w},
    };
    for (const Case& c : cases) {
        Bitmap got = Draw(font, u"Song", rect, c.format);
        // The same line drawn left-aligned where the alignment must put it.
        Bitmap want = Draw(font, u"Song", {c.lineLeft, rect.top, c.lineLeft + w, rect.bottom},
                           DT_LEFT | DT_SINGLELINE);
        EXPECT_TRUE(SameImage(got, want)) << "format " << c.format;
        Rect ink = InkBox(got);
        EXPECT_GE(ink.left, rect.left);
        EXPECT_LE(ink.right, rect.right);
    }
}

TEST(TextTest, VerticalCentringUsesTheLineHeight) {
    Font font = MakeFont(20);
    Rect tall{0, 0, 200, 100};
    Bitmap centred = Draw(font, u"Artist", tall, DT_SINGLELINE | DT_VCENTER);
    // The spare height is halved with integer division, and the drawing code must round the same
    // way for the pixels to match. A line height of 20 gives a top of 40.
    int top = (100 - font.Height()) / 2;
    Bitmap shifted = Draw(font, u"Artist", {0, top, 200, 100}, DT_SINGLELINE);
    EXPECT_TRUE(SameImage(centred, shifted));
    // Bottom alignment puts the end of the line box, not the lowest ink, on the rect's bottom
    // edge: with a line height of 20 the line starts at y = 80.
    Bitmap bottom = Draw(font, u"Artist", tall, DT_SINGLELINE | DT_BOTTOM);
    EXPECT_TRUE(SameImage(
        bottom, Draw(font, u"Artist", {0, 100 - font.Height(), 200, 100}, DT_SINGLELINE)));
    // A single line keeps line breaks out of the picture.
    EXPECT_TRUE(SameImage(Draw(font, u"Art\r\nist", tall, DT_SINGLELINE),
                          Draw(font, u"Artist", tall, DT_SINGLELINE)));
    // Without DT_SINGLELINE the vertical flags do nothing.
    EXPECT_TRUE(
        SameImage(Draw(font, u"Artist", tall, DT_VCENTER), Draw(font, u"Artist", tall, DT_TOP)));
}

TEST(TextTest, EndEllipsisDrawsTheLongestPrefixWithDots) {
    Font font = MakeFont();
    std::u16string text = u"A rather long title of a song";
    Rect rect{0, 0, 90, 30};
    Bitmap got = Draw(font, text, rect, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_LE(InkBox(got).right, rect.right);
    // Exactly one prefix plus "..." gives the same pixels, and it is the longest that fits.
    int matches = 0;
    // Every prefix is tried, from none (only the dots) to the whole text, so the test finds the
    // cut from the pixels without calling the ellipsis code for the answer.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        std::u16string candidate = text.substr(0, n) + u"...";
        if (!SameImage(got, Draw(font, candidate, rect, DT_SINGLELINE))) continue;
        ++matches;
        EXPECT_LE(font.Measure(candidate).width, rect.Width());
        // One more character before the dots would be too wide, which proves the matching prefix
        // is the longest.
        EXPECT_GT(font.Measure(text.substr(0, n + 1) + u"...").width, rect.Width());
    }
    EXPECT_EQ(matches, 1);
    // A text that fits is drawn unchanged.
    EXPECT_TRUE(SameImage(Draw(font, u"Hi", rect, DT_SINGLELINE | DT_END_ELLIPSIS),
                          Draw(font, u"Hi", rect, DT_SINGLELINE)));
}

TEST(TextTest, TextIsClippedToItsRectUnlessNoClip) {
    Font font = MakeFont();
    Rect rect{10, 10, 40, 30};
    // The rect is 30 wide and 20 high, too narrow for this text, so the ink must stop at its right
    // edge. The same call with DT_NOCLIP below must pass that edge, which shows that the clip did
    // the cutting.
    Rect ink = InkBox(Draw(font, u"Clipped text", rect, DT_SINGLELINE));
    EXPECT_GE(ink.left, rect.left);
    EXPECT_LE(ink.right, rect.right);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_LE(ink.bottom, rect.bottom);
    EXPECT_GT(InkBox(Draw(font, u"Clipped text", rect, DT_SINGLELINE | DT_NOCLIP)).right,
              rect.right);
}

TEST(TextTest, LinesBreakAtLineFeedsAndWordsAndCalcRectMeasures) {
    Font font = MakeFont();
    OffscreenCanvas canvas(200, 200, kWhite);
    Rect extent;
    // The carriage return and line feed count as one break, giving two lines, not three. The
    // returned value is the total height, and the extent is as wide as the widest line.
    int h = canvas.DrawText(font, u"one\r\ntwo", {0, 0, 200, 200}, DT_CALCRECT, kBlack, &extent);
    EXPECT_EQ(h, 2 * font.Height());
    EXPECT_EQ(extent.Width(), std::max(font.Measure(u"one").width, font.Measure(u"two").width));
    EXPECT_EQ(InkBox(canvas.GetBitmap()), Rect{});  // measuring draws nothing
    int words = font.Measure(u"alpha beta").width;
    // Two pixels of slack let "alpha beta" fit but not "gamma". The extent must equal the width of
    // "alpha beta" alone, so the space at the break is not counted.
    h = canvas.DrawText(font, u"alpha beta gamma", {0, 0, words + 2, 200},
                        DT_WORDBREAK | DT_CALCRECT, kBlack, &extent);
    EXPECT_EQ(h, 2 * font.Height());
    EXPECT_EQ(extent.Width(), words);

    // A word wider than the width (a long path) is broken, between its folders where it
    // can be, and nothing of it is clipped.
    const std::u16string path = u"in /home/someone/.local/share/melodeck/device now";
    const int width = font.Measure(u"/home/someone/").width + 2;
    h = canvas.DrawText(font, path, {0, 0, width, 400}, DT_WORDBREAK | DT_CALCRECT, kBlack,
                        &extent);
    EXPECT_LE(extent.Width(), width);
    EXPECT_GE(h, 4 * font.Height());
    // The line texts come from LayoutText with the same width and word breaking, since DrawText
    // reports only the height and extent.
    const TextLayout layout = LayoutText(font, path, {0, 0, width, 400}, DT_WORDBREAK);
    std::u16string joined;
    for (const auto& line : layout.lines) {
        EXPECT_LE(font.Measure(line.text).width, width) << text::ToUtf8(line.text);
        joined += line.text;
    }
    // Spaces may be dropped where a line breaks, so they are left out of the comparison. What
    // remains shows that no other character was lost, repeated or moved.
    std::erase(joined, u' ');
    EXPECT_EQ(joined, u"in/home/someone/.local/share/melodeck/devicenow");
    // Fatal on failure, because the next check reads lines[1].
    ASSERT_GE(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[1].text, u"/home/someone/");
}

}  // namespace
}  // namespace melodeck
