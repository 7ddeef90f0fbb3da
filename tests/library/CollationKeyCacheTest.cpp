#include "library/CollationKeyCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

std::vector<KeyedEntry> Entries(const KeyedList& list) {
    return list.Snapshot();
}

// The list as the collator orders it, equal keys by value, then by key.
std::vector<KeyedEntry> Expected(const text::Collator& c, std::vector<KeyedEntry> entries) {
    std::sort(entries.begin(), entries.end(), [&](const KeyedEntry& a, const KeyedEntry& b) {
        const std::string ka = c.SortKey(a.key), kb = c.SortKey(b.key);
        if (ka != kb) return ka < kb;
        const std::u16string va = a.value.value_or(u""), vb = b.value.value_or(u"");
        return va != vb ? va < vb : a.key < b.key;
    });
    return entries;
}

void ExpectSameOrder(const std::vector<KeyedEntry>& got, const std::vector<KeyedEntry>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].key, expected[i].key) << i;
        ASSERT_EQ(got[i].value, expected[i].value) << i;
    }
}

// Lists sorted through the cache, warm or cold, before and after it starts over, are
// in the collator's order; the cache holds no more than about twice the longest list.
TEST(CollationKeyCache, SortsAsTheCollatorOrdersAndStaysBounded) {
    const char* words[] = {"Song",  "song", "Ödön", "Oscar", "Zoë", "2", "10", "Éclair",
                           "eagle", "Ёж",   "Жук",  "あい",  "亜",  " ", ""};
    std::mt19937 random(11);
    const auto text = [&] {
        std::string t;
        for (int i = 0, n = static_cast<int>(random() % 4); i < n; ++i)
            t += std::string(i ? " " : "") + words[random() % std::size(words)];
        return text::U(t);
    };
    const text::Collator sv("sv_SE.UTF-8");
    CollationKeyCache cache("sv_SE.UTF-8");
    std::vector<KeyedEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        KeyedEntry e{text(), std::nullopt, 0};
        if (random() % 2) e.value = text::U("\\p" + std::to_string(random() % 5));
        entries.push_back(e);
    }
    const auto expected = Expected(sv, entries);
    for (int round = 0; round < 2; ++round) {
        KeyedList list(TextStorage::Pooled);
        for (const auto& e : entries) list.Add(e.key, e.value, 0);
        cache.Sort(&list);
        ExpectSameOrder(Entries(list), expected);
        std::shuffle(entries.begin(), entries.end(), random);
    }
    // Texts never listed again: the cache starts over instead of growing with them.
    for (int round = 0; round < 20; ++round) {
        KeyedList list;
        for (int i = 0; i < 1000; ++i)
            list.Add(text::U(std::to_string(round) + "-" + std::to_string(i)), std::nullopt, 0);
        cache.Sort(&list);
        EXPECT_LE(cache.Size(), 2 * entries.size() + 4096 + 1000);
    }
    KeyedList list;
    for (const auto& e : entries) list.Add(e.key, e.value, 0);
    cache.Sort(&list);
    ExpectSameOrder(Entries(list), expected);
}

}  // namespace
}  // namespace melodeck
