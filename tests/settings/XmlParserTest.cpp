/*
 * Pins down the small XML dialect that the skin parser accepts and the queries run on its tree.
 * Documents are given as raw bytes, because decoding is part of parsing: a UTF-16 mark selects
 * UTF-16, and unmarked bytes are read as windows-1252. Most tests go through Parse, which turns a
 * failed parse into a null pointer, and then walk the elements or ask for attributes. The query
 * tests also show which lookups ignore case and when a default applies.
 */
#include "settings/XmlParser.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Also checks that the return value and the output agree: root is null after a failure and set
// after a success.
std::unique_ptr<XmlElement> Parse(const std::string& bytes) {
    std::unique_ptr<XmlElement> root;
    if (!ParseXmlBuffer(bytes, &root)) {
        EXPECT_EQ(root, nullptr);
        return nullptr;
    }
    EXPECT_NE(root, nullptr);
    return root;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    out += text::ToUtf16Le(text::U(ascii));
    return out;
}

// The dialect is narrower than standard XML. Comments, CDATA and doctypes are refused, as is a
// slash in a value or in text, and an element holds either text or children. It is looser
// elsewhere: an unquoted value ends the attribute list without failing the element, and what
// follows the root is not looked at.
TEST(XmlParser, AcceptsAndRejects) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"empty element", "<skin/>", true},
        {"declaration", "<?xml version=\"1.0\" encoding=\"x\"?>\n<skin></skin>", true},
        {"declaration with white space", "  < ? XML ?> <skin/>", true},
        {"declaration not xml", "<?xmm version=\"1.0\"?><skin/>", false},
        {"declaration unquoted", "<?xml version=1.0?><skin/>", false},
        {"end tag ignores case", "<A>x</a>", true},
        {"end tag mismatch", "<a>x</b>", false},
        {"unclosed", "<a>x", false},
        {"leading text", "x<a/>", false},
        {"empty input", "", false},
        {"slash in a value", "<a v=\"a/b\"/>", false},
        {"slash in text", "<a>a/b</a>", false},
        {"comment", "<a><!-- c --></a>", false},
        {"cdata", "<a><![CDATA[x]]></a>", false},
        {"doctype", "<!DOCTYPE a><a/>", false},
        {"other processing instruction", "<a><?pi x?></a>", false},
        {"single quotes end the attributes and then fail", "<a v='1'/>", false},
        {"unquoted value ends the attributes", "<rect x=1/>", true},
        {"text and children mixed", "<a>t<b/></a>", false},
        {"white space between children", "<a>\r\n\t<b/>\n <c/> </a>", true},
        {"failing child fails its parent", "<a><c/><b></</a>", false},
        {"trailing junk is not examined", "<a/>junk", true},
        {"utf-8 mark", "\xEF\xBB\xBF<a/>", false},
        {"utf-16 mark only", "\xFF\xFE", false},
        {"single 0xFF byte", "\xFF", false},
        {"entity stays as written", "<a v=\"&amp;\"/>", true},
        {"text of 259 units", "<a>" + std::string(259, 'x') + "</a>", true},
        {"text of 260 units", "<a>" + std::string(260, 'x') + "</a>", false},
        {"nesting too deep", Repeat("<a>", 5000) + "x" + Repeat("</a>", 5000), false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<XmlElement> root;
        EXPECT_EQ(ParseXmlBuffer(c.bytes, &root) != 0, c.ok) << c.name;
        EXPECT_EQ(root != nullptr, c.ok) << c.name;
    }
}

TEST(XmlParser, BuildsTheTree) {
    auto root = Parse(
        "<skin>\n  <rect x=\"1\" y=\" 2 \"/>\n  <label font=\"Tahoma\">  Title  </label>\n"
        "  <empty></empty></skin>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), u"skin");
    // White space between children does not count as text, so the root has none at all, which
    // differs from having an empty text.
    EXPECT_FALSE(root->text().has_value());
    ASSERT_EQ(root->children().size(), 3u);
    const XmlElement& rect = *root->children()[0];
    EXPECT_EQ(rect.name(), u"rect");
    // Attribute names are matched without regard to case: "X" finds x.
    EXPECT_EQ(GetAttributeInt(rect, u"X", -1), 1);
    EXPECT_EQ(GetAttributeInt(rect, u"y", -1), 2);
    EXPECT_EQ(GetAttributeString(rect, u"y", u""), u"2");  // values are trimmed
    EXPECT_EQ(GetAttributeInt(rect, u"z", -1), -1);
    const XmlElement& label = *root->children()[1];
    ASSERT_TRUE(label.text().has_value());
    EXPECT_EQ(*label.text(), u"Title");
    EXPECT_FALSE(root->children()[2]->text().has_value());
}

TEST(XmlParser, NestingAndDeepElementsWithinTheLimit) {
    std::string doc;
    for (int i = 0; i < 100; ++i) doc += "<e>";
    doc += "leaf";
    for (int i = 0; i < 100; ++i) doc += "</e>";
    auto root = Parse(doc);
    ASSERT_NE(root, nullptr);
    const XmlElement* e = root.get();
    // Starts at 1 because `e` is already the outermost element; 99 steps lead to the hundredth,
    // which holds the text.
    for (int i = 1; i < 100; ++i) {
        ASSERT_EQ(e->children().size(), 1u);
        e = e->children()[0].get();
    }
    EXPECT_EQ(e->text().value_or(u""), u"leaf");
}

TEST(XmlParser, UnquotedValueIsDroppedButLaterElementsRemain) {
    auto root = Parse("<skin><rect x=1/><b v=\"2\"/></skin>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 2u);
    // The bad value costs rect its attributes, but the tag still closes and its sibling is parsed
    // as usual.
    EXPECT_TRUE(root->children()[0]->attributes().empty());
    EXPECT_EQ(GetAttributeInt(*root->children()[1], u"v", 0), 2);
}

TEST(XmlParser, EncodingsDecodeTheSameDocument) {
    // In windows-1252 the byte 0xE9 is U+00E9 and 0x80 is the euro sign U+20AC, so the UTF-16
    // document below must give the same strings.
    const std::string doc = "<skin name=\"Caf\xE9\"><t>\x80</t></skin>";  // windows-1252
    auto ansi = Parse(doc);
    ASSERT_NE(ansi, nullptr);
    EXPECT_EQ(GetAttributeString(*ansi, u"name", u""), u"Caf\u00E9");
    EXPECT_EQ(ansi->children()[0]->text().value_or(u""), u"\u20AC");

    std::string utf16 =
        "\xFF\xFE" + text::ToUtf16Le(u"<skin name=\"Caf\u00E9\"><t>\u20AC</t></skin>");
    auto wide = Parse(utf16);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(GetAttributeString(*wide, u"name", u""), u"Caf\u00E9");
    EXPECT_EQ(wide->children()[0]->text().value_or(u""), u"\u20AC");
    EXPECT_NE(Parse(Utf16Le("<a>x</a>")), nullptr);
}

TEST(XmlParser, LongNamesAreCutToTheTokenBuffer) {
    // A name token keeps 259 units; the rest is read again as the next token.
    std::string name(300, 'n');
    auto root = Parse("<" + name + "=\"1\"/>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name().size(), 259u);
    ASSERT_EQ(root->attributes().size(), 1u);
    // Of 300 units the element name takes 259, and the remaining 41 are read as an attribute name,
    // which the ="1" then completes.
    EXPECT_EQ(root->attributes()[0].first.size(), 41u);
    // Without a value the 41 leftover units are no complete attribute, so the whole parse fails.
    EXPECT_EQ(Parse("<" + name + "/>"), nullptr);
}

TEST(XmlQueries, FirstOfDuplicateAttributesWins) {
    auto root = Parse("<a v=\"1\" V=\"2\" s=\"x\" s=\"y\"/>");
    ASSERT_NE(root, nullptr);
    // The parser keeps duplicates; it is the lookup that settles on the first one. "v" and "V"
    // count as the same name.
    EXPECT_EQ(root->attributes().size(), 4u);
    EXPECT_EQ(GetAttributeInt(*root, u"v", 0), 1);
    EXPECT_EQ(GetAttributeString(*root, u"S", u""), u"x");
}

TEST(XmlQueries, IntegerConversion) {
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {{"12", 12}, {"-7", -7}, {"+3", 3}, {"42px", 42}, {"px", 0}, {"", 0}};
    for (const auto& c : cases) {
        auto root = Parse(std::string("<a v=\"") + c.value + "\"/>");
        ASSERT_NE(root, nullptr) << c.value;
        // The leading digits count and the rest is ignored, so "42px" gives 42. Text without
        // digits gives 0, not the default 99, which is for an absent attribute.
        EXPECT_EQ(GetAttributeInt(*root, u"v", 99), c.expected) << c.value;
    }
}

// The first part goes into the lowest byte: "1,2,3" gives 3 * 65536 + 2 * 256 + 1 = 0x030201. A
// fourth part is ignored, and fewer than three parts give 0x010101. The caller's default is used
// when the attribute is absent.
TEST(XmlQueries, Colours) {
    struct Case {
        const char* value;
        uint32_t expected;
    } cases[] = {
        {"255,0,255", 0xFF00FF},
        {"1,2,3", 0x030201},
        {",,10,,20,30", 0x1E140A},  // leading commas skipped, runs are one separator
        {"256,257,-1", 0xFF0100},   // low 8 bits of each part
        {"10, 20, 30, 40", 0x1E140A},
        {"255,0", 0x010101},
        {"7", 0x010101},
        {",,", 0x010101},
    };
    for (const auto& c : cases) {
        auto root = Parse(std::string("<a c=\"") + c.value + "\"/>");
        ASSERT_NE(root, nullptr) << c.value;
        EXPECT_EQ(GetAttributeColor(*root, u"C", 0x123456), c.expected) << c.value;
    }
    auto root = Parse("<a/>");
    EXPECT_EQ(GetAttributeColor(*root, u"c", 0x123456), 0x123456u);
}

TEST(XmlQueries, FindChildIgnoresCaseAndLeavesTheCursorAfterTheMatch) {
    auto root = Parse("<a><B i=\"1\"/><c/><b i=\"2\"/></a>");
    ASSERT_NE(root, nullptr);
    XmlElement* child = nullptr;
    ASSERT_TRUE(FindChild(*root, u"b", &child));
    EXPECT_EQ(GetAttributeInt(*child, u"i", 0), 1);
    // Continues after the first match and skips c. The position is kept in the element, so another
    // search on the same parent in between would move it.
    XmlElement* next = root->FindNextChild(u"b");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(GetAttributeInt(*next, u"i", 0), 2);
    EXPECT_EQ(root->FindNextChild(u"b"), nullptr);
    EXPECT_EQ(root->FindChild(u"B"), child);  // starts over from the first child
    EXPECT_FALSE(FindChild(*root, u"missing", &child));
    // A failed search clears the output, so an earlier match does not linger in it.
    EXPECT_EQ(child, nullptr);
}

}  // namespace
}  // namespace melodeck
