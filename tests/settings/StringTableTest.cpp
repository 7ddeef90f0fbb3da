/*
 * Checks that StringTable hands out views into four buffers used in turn. A view keeps its text
 * for three further calls and is overwritten by the fourth, so the order of the Text calls below
 * is part of the test.
 */
#include "settings/StringTable.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/resources/LanguageModule.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

TEST(StringTable, FourRotatingBuffersOf130Units) {
    std::string json = R"({"strings": {"1": "one", "2": "two", "3": "three", "4": "four",
                           "5": ")" +
                       std::string(200, 'x') + R"("}})";
    std::string error;
    auto module = LanguageModule::FromJson(json, &error);
    ASSERT_NE(module, nullptr) << error;

    StringTable table;
    EXPECT_EQ(table.Text(1), u"");  // no module yet
    EXPECT_EQ(table.SetModule(nullptr), 0);
    ASSERT_NE(table.SetModule(module.get()), 0);

    std::u16string_view a = table.Text(1);
    std::u16string_view b = table.Text(2);
    std::u16string_view c = table.Text(3);
    std::u16string_view d = table.Text(4);
    EXPECT_EQ(a, u"one");  // still valid after three further calls
    EXPECT_EQ(b, u"two");
    EXPECT_EQ(c, u"three");
    EXPECT_EQ(d, u"four");
    std::u16string_view e = table.Text(5);  // reuses the first buffer
    // `a` now shows the fifth text, so it had to be compared before this call.
    EXPECT_EQ(e.data(), a.data());
    // The 200 units are cut to 129, leaving index 129 of the 130 for the terminating null.
    EXPECT_EQ(e.size(), 129u);
    EXPECT_EQ(e.data()[129], u'\0');
    EXPECT_EQ(table.Text(999), u"");  // unknown id
}

}  // namespace
}  // namespace melodeck
