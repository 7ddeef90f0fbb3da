/*
 * Exercises StringList in plain and pooled storage: sorted insertion and lookup that ignore case,
 * growth, iteration, exact comparison, and moving or copying texts between lists. The move tests
 * compare the address of a text before and after, which tells a handover from a copy that merely
 * reads the same.
 */
#include "containers/StringList.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

class StringListKinds : public ::testing::TestWithParam<TextStorage> {};

TEST_P(StringListKinds, SortedUniqueInsertFindAndRemove) {
    StringList list(GetParam());
    EXPECT_TRUE(list.InsertSortedUnique(u"b"));
    EXPECT_TRUE(list.InsertSortedUnique(u"A"));
    EXPECT_FALSE(list.InsertSortedUnique(u"a"));
    EXPECT_TRUE(list.InsertSortedUnique(u"c"));
    EXPECT_TRUE(list.InsertSortedUnique(u"\u00c9t\u00e9"));
    // Case is ignored beyond ASCII too: this spelling swaps the case of both accented letters and
    // still counts as a duplicate.
    EXPECT_FALSE(list.InsertSortedUnique(u"\u00e9T\u00c9"));
    EXPECT_EQ(list.ToVector(), (std::vector<std::u16string>{u"A", u"b", u"c", u"\u00c9t\u00e9"}));
    EXPECT_EQ(list.FindSorted(u"C"), 2);
    // "B" removes the stored "b", so the second call, though spelled exactly like it, finds
    // nothing.
    EXPECT_TRUE(list.FindAndRemove(u"B"));
    EXPECT_FALSE(list.FindAndRemove(u"b"));
    EXPECT_EQ(list.ToVector(), (std::vector<std::u16string>{u"A", u"c", u"\u00c9t\u00e9"}));
}

TEST_P(StringListKinds, GrowthIterationAndEquals) {
    StringList a(GetParam()), b(TextStorage::Plain);
    for (int i = 0; i < 65; ++i) a.Add(std::u16string(1, char16_t(u'a' + i % 26)));
    EXPECT_EQ(a.Capacity(), 128u);
    EXPECT_EQ(a.Count(), 65u);
    b.Assign(a);
    EXPECT_TRUE(a.Equals(b));
    // Entry 64 is "m", since 64 % 26 is 12. Putting "M" in its place keeps the count at 65, so
    // only an exact comparison of the texts can tell the lists apart.
    b.Remove(64);
    b.Add(u"M");  // same count, differs by case only
    EXPECT_FALSE(a.Equals(b));
    std::u16string t;
    int n = 0;
    a.Reset();
    while (a.Next(&t)) ++n;
    EXPECT_EQ(n, 65);
    EXPECT_FALSE(a.Get(65, &t));
    EXPECT_TRUE(a.At(99).empty());
}

TEST_P(StringListKinds, SortIgnoresCase) {
    StringList list(GetParam());
    for (auto t : {u"rock", u"Pop", u"jazz", u"Blues"}) list.Add(t);
    list.Sort();
    EXPECT_EQ(list.ToVector(), (std::vector<std::u16string>{u"Blues", u"jazz", u"Pop", u"rock"}));
}

INSTANTIATE_TEST_SUITE_P(Storage, StringListKinds,
                         ::testing::Values(TextStorage::Plain, TextStorage::Pooled));

TEST(StringList, AppendAllFromMovesPooledTextsWithoutCopying) {
    StringList to(TextStorage::Pooled), from(TextStorage::Pooled);
    from.Add(u"moved");
    // Taken before the move, because the source has no entry 0 afterwards. The pointer is only
    // compared, and an equal address means the characters stayed where they were.
    const char16_t* where = from.At(0).data();
    to.AppendAllFrom(from);
    EXPECT_EQ(from.Count(), 0u);
    EXPECT_EQ(from.PoolBlocks(), 0u);
    ASSERT_EQ(to.Count(), 1u);
    EXPECT_EQ(to.At(0).data(), where);
    EXPECT_EQ(to.At(0), u"moved");
}

TEST(StringList, AppendAllFromPlainMovesAndMixedCopies) {
    StringList plainTo, plainFrom;
    plainFrom.Add(u"p");
    const char16_t* where = plainFrom.At(0).data();
    plainTo.AppendAllFrom(plainFrom);
    EXPECT_EQ(plainTo.At(0).data(), where);
    EXPECT_EQ(plainFrom.Count(), 0u);

    StringList pooled(TextStorage::Pooled);
    // The kinds differ, so the text is copied into the pool, and the plain source is emptied all
    // the same.
    pooled.AppendAllFrom(plainTo);
    EXPECT_EQ(plainTo.Count(), 0u);
    EXPECT_EQ(pooled.ToVector(), (std::vector<std::u16string>{u"p"}));
    pooled.CopyAllFrom(pooled);
    EXPECT_EQ(pooled.ToVector(), (std::vector<std::u16string>{u"p", u"p"}));
}

}  // namespace
}  // namespace melodeck
