/*
 * Checks KeyedList, an ordered list of entries with a key, an optional value and flags, through
 * its public calls. The parameterised tests run once with Plain and once with Pooled text storage,
 * because both must behave alike; the plain tests after them cover what depends on the storage, on
 * two lists together or on threads. Most build a small list, run one operation and compare the
 * resulting keys in order. The sort test instead checks random entries against a reference order
 * computed beside the list. The last test covers SemaphoreLock on its own.
 */
#include "containers/KeyedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "containers/SemaphoreLock.h"
#include "containers/StringList.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Takes the keys from one snapshot, in list order, so a whole list can be compared in a single
// expectation.
std::vector<std::u16string> Keys(const KeyedList& list) {
    std::vector<std::u16string> out;
    for (const auto& e : list.Snapshot()) out.push_back(e.key);
    return out;
}

// The parameter is the storage kind handed to each list; the instantiation further down supplies
// both kinds.
class KeyedListKinds : public ::testing::TestWithParam<TextStorage> {};

TEST_P(KeyedListKinds, InsertSortedRejectsKeysEqualIgnoringCase) {
    KeyedList list(GetParam());
    EXPECT_TRUE(list.InsertSorted(u"b", std::nullopt, 0));
    EXPECT_TRUE(list.InsertSorted(u"A", std::nullopt, 0));
    // "a" meets the stored "A", so nothing is inserted and the list ends with three keys, not
    // four.
    EXPECT_FALSE(list.InsertSorted(u"a", std::nullopt, 0));
    EXPECT_TRUE(list.InsertSorted(u"c", std::nullopt, 0));
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"A", u"b", u"c"}));
}

TEST_P(KeyedListKinds, RemoveDuplicatesKeepsFirstOfEachKey) {
    KeyedList list(GetParam());
    list.Add(u"Pop", u"first", 1);
    list.Add(u"pop", u"second", 2);
    list.Add(u"Rock", std::nullopt, 3);
    // The return value is the number of entries removed: "pop" goes, and the surviving "Pop" keeps
    // its own value.
    EXPECT_EQ(list.RemoveDuplicates(), 1u);
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"Pop", u"Rock"}));
    KeyedEntry e;
    ASSERT_TRUE(list.GetEntry(0, &e));
    EXPECT_EQ(e.value, u"first");
}

// A list sorted otherwise than ignoring case (by collation) may hold case variants
// apart: the later one still goes.
TEST_P(KeyedListKinds, RemoveDuplicatesDropsVariantsThatAreNotNeighbours) {
    KeyedList list(GetParam());
    for (auto k : {u"\u0130stanbul", u"Ivy", u"i\u0307stanbul", u"Pop", u"Rock", u"POP", u"ROCK"})
        list.Add(k, std::nullopt, 1);
    // Of seven keys, three repeat an earlier one when case is ignored: "i" with U+0307 matches
    // U+0130 at the start, POP matches Pop and ROCK matches Rock. The four left stay in their
    // order of arrival.
    EXPECT_EQ(list.RemoveDuplicates(), 3u);
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"\u0130stanbul", u"Ivy", u"Pop", u"Rock"}));
}

// SortBy asks for each entry's order key once and orders by those bytes; equal order
// keys by value, then by exact key.
TEST_P(KeyedListKinds, SortByOrdersByTheGivenKeysThenValueThenKey) {
    KeyedList list(GetParam());
    list.Add(u"b", u"v2", 0);
    list.Add(u"a", std::nullopt, 0);
    list.Add(u"B", u"v1", 0);
    list.Add(u"c", u"v0", 0);
    list.Add(u"x", std::nullopt, 0);
    list.Add(u"X", std::nullopt, 0);
    // As a signed char 0xF0 would be negative and sort before "1"; as unsigned it sorts last. The
    // string is declared outside the callback because the callback returns a view of it, which
    // must stay valid after the call.
    const std::string high("\xF0\x01", 2);  // bytes compare as unsigned
    int asked = 0;
    list.SortBy([&](std::u16string_view key) -> std::string_view {
        ++asked;
        if (key == u"c") return "1";
        if (key == u"b" || key == u"B") return "2";
        if (key == u"a") return high;
        return "2";  // x and X tie with b and B; no value sorts first
    });
    // Six entries, six calls: the callback runs once per entry, not once per comparison.
    EXPECT_EQ(asked, 6);
    // c has "1" and leads. Four entries tie on "2": X and x have no value and come first, X before
    // x by exact key, then B with v1 and b with v2. The byte 0xF0 puts a last.
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"c", u"X", u"x", u"B", u"b", u"a"}));
}

TEST_P(KeyedListKinds, TrimBlankFrontStopsAtLimitAndAtText) {
    struct Case {
        std::vector<std::u16string> keys;
        std::size_t max;
        std::size_t removed;
    };
    // The first row has five blank keys but a limit of 3, so two blanks stay. In the second,
    // U+3000 counts as blank and the text "x" stops the trim, so the blank key behind it survives.
    const Case cases[] = {
        {{u"", u" ", u"\t", u"  ", u"", u"x"}, 3, 3},
        {{u"", u"\u3000", u"x", u""}, 10, 2},
        {{u"x", u""}, 5, 0},
        {{}, 5, 0},
    };
    for (const auto& c : cases) {
        KeyedList list(GetParam());
        for (const auto& k : c.keys) list.Add(k, std::nullopt, 0);
        EXPECT_EQ(list.TrimBlankFront(c.max), c.removed);
        EXPECT_EQ(list.Count(), c.keys.size() - c.removed);
    }
}

TEST_P(KeyedListKinds, GrowthDoublesCapacityAndKeepsEntries) {
    KeyedList list(GetParam());
    for (int i = 0; i < 64; ++i)
        list.Add(u"k" + std::u16string(1, char16_t(u'0' + i % 10)), u"v", i);
    EXPECT_EQ(list.Capacity(), 64u);
    // Add returns the new count. The 65th entry no longer fits the 64 slots, so the capacity
    // doubles to 128.
    EXPECT_EQ(list.Add(u"last", std::nullopt, 99), 65u);
    EXPECT_EQ(list.Capacity(), 128u);
    uint32_t flags = 0;
    std::u16string key;
    // The keys repeat after ten entries, so the flags, set to the insertion index, are what prove
    // that each entry kept its place.
    for (uint32_t i = 0; i < 64; ++i) {
        ASSERT_TRUE(list.Get(i, nullptr, nullptr, &flags));
        EXPECT_EQ(flags, i);
    }
    ASSERT_TRUE(list.Get(64, &key, nullptr, &flags));
    EXPECT_EQ(key, u"last");
    EXPECT_EQ(flags, 99u);
}

TEST_P(KeyedListKinds, SetReplacesExactKeyOnlyAndEntryEdits) {
    KeyedList list(GetParam());
    list.Add(u"Song", u"old", 0);
    list.Set(u"song", u"lower", 1);  // not equal exactly: added
    // Matches entry 0 exactly, so no entry is added; the null value clears "old" and the flags
    // become 2.
    list.Set(u"Song", std::nullopt, 2);
    ASSERT_EQ(list.Count(), 2u);
    KeyedEntry e;
    ASSERT_TRUE(list.GetEntry(0, &e));
    EXPECT_FALSE(e.value.has_value());
    EXPECT_EQ(e.flags, 2u);

    // Here the null leaves the stored value "lower" alone, unlike in Set above, where it cleared
    // the value.
    EXPECT_TRUE(list.SetFlags(1, std::nullopt, 7));
    ASSERT_TRUE(list.GetEntry(1, &e));
    EXPECT_EQ(e.value, u"lower");
    EXPECT_EQ(e.flags, 7u);
    EXPECT_TRUE(list.SetEntry(1, u"New", u"val", 8));
    ASSERT_TRUE(list.GetEntry(1, &e));
    EXPECT_EQ(e.key, u"New");
    EXPECT_EQ(e.value, u"val");
    // Index 2 equals the count, the first index out of range.
    EXPECT_FALSE(list.SetFlags(2, std::nullopt, 0));
    EXPECT_FALSE(list.Get(2, nullptr));
    EXPECT_TRUE(list.Remove(0));
    EXPECT_FALSE(list.Remove(5));
    EXPECT_EQ(Keys(list), (std::vector<std::u16string>{u"New"}));
}

TEST_P(KeyedListKinds, IterationAndSort) {
    KeyedList list(GetParam());
    for (auto k : {u"delta", u"Alpha", u"charlie", u"Bravo"}) list.Add(k, std::nullopt, 0);
    list.Sort();
    std::vector<std::u16string> seen;
    std::u16string key;
    list.Reset();
    while (list.Next(&key)) seen.push_back(key);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));
    list.Clear();
    list.Reset();
    // On an empty list the first Next already reports the end.
    EXPECT_FALSE(list.Next(&key));
}

INSTANTIATE_TEST_SUITE_P(Storage, KeyedListKinds,
                         ::testing::Values(TextStorage::Plain, TextStorage::Pooled));

TEST(KeyedList, AppendAllFromPooledMovesTextsWithoutCopying) {
    KeyedList to(TextStorage::Pooled);
    KeyedList from(TextStorage::Pooled);
    to.Add(u"mine", std::nullopt, 0);
    for (int i = 0; i < 100; ++i) from.Add(u"a fairly long key to fill blocks", u"value", 1);
    const std::size_t fromBlocks = from.PoolBlocks();
    const std::size_t toBlocks = to.PoolBlocks();
    // Makes sure the source spans several blocks, so the sums below show that all of them moved.
    ASSERT_GT(fromBlocks, 1u);
    to.AppendAllFrom(from);
    EXPECT_EQ(from.Count(), 0u);
    EXPECT_EQ(from.PoolBlocks(), 0u);
    // The blocks change hands whole: the target's count grows by exactly the source's, and the
    // source keeps none.
    EXPECT_EQ(to.PoolBlocks(), toBlocks + fromBlocks);
    EXPECT_EQ(to.Count(), 101u);
    // New texts still go into this list's own partly used block.
    to.Add(u"x", std::nullopt, 0);
    EXPECT_EQ(to.PoolBlocks(), toBlocks + fromBlocks);
    std::u16string key, value;
    ASSERT_TRUE(to.Get(100, &key, &value));
    EXPECT_EQ(key, u"a fairly long key to fill blocks");
    EXPECT_EQ(value, u"value");
    // The source list is usable afterwards.
    from.Add(u"again", std::nullopt, 0);
    EXPECT_EQ(from.Count(), 1u);
}

// With different storage kinds the texts are copied instead, yet the source still ends empty and
// without blocks.
TEST(KeyedList, AppendAllFromOtherKindCopiesAndClearsSource) {
    KeyedList to(TextStorage::Plain);
    KeyedList from(TextStorage::Pooled);
    from.Add(u"k", u"v", 3);
    to.AppendAllFrom(from);
    EXPECT_EQ(from.Count(), 0u);
    EXPECT_EQ(from.PoolBlocks(), 0u);
    KeyedEntry e;
    ASSERT_TRUE(to.GetEntry(0, &e));
    EXPECT_EQ(e.key, u"k");
    EXPECT_EQ(e.value, u"v");
    EXPECT_EQ(e.flags, 3u);
}

TEST(KeyedList, CopyAssignAndAppendTexts) {
    KeyedList a, b(TextStorage::Pooled);
    a.Add(u"one", std::nullopt, 1);
    b.Add(u"two", u"2", 2);
    a.CopyAllFrom(b);
    EXPECT_EQ(Keys(a), (std::vector<std::u16string>{u"one", u"two"}));
    EXPECT_EQ(b.Count(), 1u);
    // Appending a list to itself takes only the entries present at the start: 2 + 2 = 4.
    a.CopyAllFrom(a);
    EXPECT_EQ(a.Count(), 4u);
    // Assign replaces the old contents, so b's earlier "two" does not appear as a fifth entry.
    b.Assign(a);
    EXPECT_EQ(Keys(b), (std::vector<std::u16string>{u"one", u"two", u"one", u"two"}));

    StringList texts;
    texts.Add(u"x");
    texts.Add(u"y");
    KeyedList c;
    // Every text becomes a key with the same value and flags.
    c.AppendTexts(texts, std::nullopt, 1);
    KeyedEntry e;
    ASSERT_TRUE(c.GetEntry(1, &e));
    EXPECT_EQ(e.key, u"y");
    EXPECT_FALSE(e.value.has_value());
    EXPECT_EQ(e.flags, 1u);
}

TEST(KeyedList, LongTextMakesLaterBlocksLarger) {
    KeyedList list(TextStorage::Pooled, 64, 256);
    const std::u16string big(300, u'x');  // 602 bytes with the terminator
    list.Add(big, std::nullopt, 0);
    // 500 units and the terminator take 1002 bytes, within 1204, which is twice the 602 of the
    // first text.
    list.Add(std::u16string(500, u'y'), std::nullopt, 0);  // fits the 1204-byte block
    EXPECT_EQ(list.PoolBlocks(), 2u);
    std::u16string key;
    ASSERT_TRUE(list.Get(0, &key));
    EXPECT_EQ(key, big);
}

// Each thread moves entries in the opposite direction, so the two calls need both lists at once
// from opposite ends. If they deadlocked, the joins below would not return.
TEST(KeyedList, ConcurrentAddsAndOppositeMovesNeitherLoseNorDeadlock) {
    KeyedList a(TextStorage::Pooled), b(TextStorage::Pooled);
    std::thread t1([&] {
        for (int i = 0; i < 2000; ++i) {
            a.Add(u"a", std::nullopt, 0);
            if (i % 100 == 0) a.AppendAllFrom(b);
        }
    });
    std::thread t2([&] {
        for (int i = 0; i < 2000; ++i) {
            b.Add(u"b", std::nullopt, 0);
            if (i % 100 == 0) b.AppendAllFrom(a);
        }
    });
    t1.join();
    t2.join();
    // Which list holds an entry at the end depends on timing; only the sum, 2000 + 2000, is fixed.
    EXPECT_EQ(a.Count() + b.Count(), 4000u);
}

// Sort folds each key once and compares the folded texts a few units at a time: the
// order must be exactly CompareNoCase's, ties by value then exact key, whatever the
// order of arrival.
TEST(KeyedList, SortIsCompareNoCaseOrderWithValueThenKeyForTies) {
    // Under Unicode case folding several of these meet: U+00DF and U+1E9E with "ss", the three
    // sigmas with each other, U+212A with "k", U+FB01 with "fi". Others test surrogate pairs, a
    // lone surrogate and the highest unit.
    const std::u16string pieces[] = {
        u"a", u"A", u"b", u"Z", u"_", u"0", u" ", u"\u00df", u"ss", u"SS", u"\u1e9e", u"\u03a3",
        u"\u03c3", u"\u03c2", u"\u212a", u"k", u"\u0130", u"i", u"\u0131", u"\ufb01", u"fi",
        u"\U00010400", u"\U00010428", std::u16string(1, char16_t{0xd800}), u"\uffff", u"\u00e9",
        u"E\u0301", u"\u00c9", u"song ", u"song 1", u"Song 12-3-4",
        // Keys that share their first 16 or 32 units, and a U+0000 where a shorter key
        // ends.
        u"The Long Common Beginning Of ", std::u16string(1, char16_t{0})};
    // The fixed seed gives the same entries on every run.
    std::mt19937 random(7);
    std::vector<KeyedEntry> entries;
    for (int i = 0; i < 2000; ++i) {
        KeyedEntry e;
        // Zero to four pieces, so empty keys and repeated keys both occur.
        const int parts = static_cast<int>(random() % 5);
        for (int p = 0; p < parts; ++p) e.key += pieces[random() % std::size(pieces)];
        if (random() % 3) e.value = std::u16string(1, static_cast<char16_t>(u'a' + random() % 3));
        entries.push_back(e);
    }
    auto expected = entries;
    const auto before = [](const KeyedEntry& a, const KeyedEntry& b) {
        if (const int c = text::CompareNoCase(a.key, b.key)) return c < 0;
        // A missing value compares like an empty one.
        const std::u16string va = a.value.value_or(u""), vb = b.value.value_or(u"");
        if (va != vb) return va < vb;
        return a.key < b.key;
    };
    // Entries that still tie here have the same key and an equivalent value, so one expected order
    // holds for every order of arrival.
    std::stable_sort(expected.begin(), expected.end(), before);
    for (TextStorage kind : {TextStorage::Plain, TextStorage::Pooled}) {
        for (int round = 0; round < 2; ++round) {
            KeyedList list(kind);
            for (const auto& e : entries) list.Add(e.key, e.value, 0);
            list.Sort();
            const auto got = list.Snapshot();
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].key, expected[i].key) << i;
                ASSERT_EQ(got[i].value.value_or(u""), expected[i].value.value_or(u"")) << i;
            }
            // Shuffles after the comparison: the first sort sees the generated order, the three
            // later ones a different arrival order each.
            std::shuffle(entries.begin(), entries.end(), random);
        }
    }
}

// The list locks are events: released by another thread than the taker, and exclusive
// under contention.
TEST(SemaphoreLockTest, ReleasedByAnotherThreadAndExclusiveUnderContention) {
    SemaphoreLock lock;
    lock.lock();
    // The holder itself cannot take the lock again; it is not recursive.
    EXPECT_FALSE(lock.try_lock());
    // The join ensures the release has happened before the next try_lock.
    std::thread([&] { lock.unlock(); }).join();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();

    // A plain int on purpose: 4 threads times 20000 gives 80000 only if no two increments overlap.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard guard(lock);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
}

}  // namespace
}  // namespace melodeck
