#include "platform/text/Collator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "platform/text/Text.h"

namespace melodeck::text {
namespace {

// Sorted by key, equal keys by their units, as the lists break ties.
std::vector<std::string> Collated(const Collator& c, std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end(), [&](const std::string& a, const std::string& b) {
        const std::string ka = c.SortKey(U(a)), kb = c.SortKey(U(b));
        return ka != kb ? ka < kb : U(a) < U(b);
    });
    return texts;
}

TEST(Collator, OrdersPerLocale) {
    const struct {
        const char* locale;
        std::vector<std::string> texts;  // in the expected order
    } cases[] = {
        // German: umlauts are accented letters, beside their base letter.
        {"de_DE.UTF-8", {"Ödön", "Oscar", "Otto", "Zoë"}},
        // Swedish: Å, Ä and Ö are letters of their own after Z.
        {"sv_SE.UTF-8", {"Oscar", "Otto", "Zoë", "Ödön"}},
        // Accents come after the base letters, case does not come first.
        {"en_US.UTF-8", {"eagle", "echo", "Éclair", "zebra"}},
        {"en_US", {"A", "a", "B", "b"}},
        {"C", {"apple", "Banana", "cherry"}},
        // Russian: Ё is a variant of Е, Cyrillic before Latin.
        {"ru_RU.UTF-8", {"Арбуз", "Ёж", "Жук", "Яблоко", "Abba"}},
        {"en_US.UTF-8", {"Abba", "Арбуз"}},
        // Japanese: kana in their syllabary order (hiragana and katakana together), kanji
        // after kana in the Japanese order (亜 first), not in code point order (一 first).
        {"ja_JP.UTF-8", {"あい", "カメラ", "さくら", "亜", "一"}},
        {"", {"一", "亜"}},
        // Numbers as numbers, in every locale.
        {"en_US", {"Song 2", "Song 10", "Song 10b", "Song 100"}},
        {"de", {"Disc 1 - 9", "Disc 1 - 10", "Disc 2 - 1"}},
        // Texts equal but for case or composition share a key: the caller's tie-break
        // (here: units) decides.
        {"en_US", {"CAF\u00C9", "Cafe\u0301", "caf\u00E9"}},
    };
    for (const auto& c : cases) {
        const Collator collator(c.locale);
        ASSERT_TRUE(collator.IsOpen()) << c.locale;
        std::vector<std::string> shuffled(c.texts.rbegin(), c.texts.rend());
        std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
        EXPECT_EQ(Collated(collator, shuffled), c.texts) << c.locale;
    }
}

TEST(Collator, CaseVariantsShareAKeyAndAccentsDoNot) {
    const Collator en("en_US");
    EXPECT_EQ(en.SortKey(u"Pop"), en.SortKey(u"POP"));
    EXPECT_EQ(en.SortKey(u"\u00C9t\u00E9"), en.SortKey(u"\u00E9T\u00C9"));
    EXPECT_NE(en.SortKey(u"cote"), en.SortKey(u"c\u00F4te"));
    EXPECT_LT(en.SortKey(u""), en.SortKey(u" "));
    // Keys append: a list keeps all its keys in one buffer.
    std::string both = en.SortKey(u"a");
    en.AppendSortKey(std::u16string(300, u'z'), &both);
    EXPECT_EQ(both, en.SortKey(u"a") + en.SortKey(std::u16string(300, u'z')));
}

TEST(Collator, LocaleComesFromTheEnvironmentCollationFirst) {
    const struct {
        const char* all;
        const char* collate;
        const char* lang;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "sv_SE.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8"},
        {"ja_JP.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8"},
        {"", "", "ru_RU", "ru_RU"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] :
             {std::pair{"LC_ALL", c.all}, {"LC_COLLATE", c.collate}, {"LANG", c.lang}}) {
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
        EXPECT_EQ(CollationLocaleFromEnvironment(), c.expected);
    }
    EXPECT_EQ(Collator("sv_SE.UTF-8@euro").RulesLocale(), "sv");
    EXPECT_EQ(Collator("POSIX").RulesLocale(), "root");
}

}  // namespace
}  // namespace melodeck::text
