// The controller's parts: shuffle order, pending requests, the now-playing file.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "TempDir.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "playback/NowPlayingFile.h"
#include "playback/PendingRequests.h"
#include "playback/ShuffleOrder.h"

namespace melodeck {
namespace {

// The order must be a permutation of 0 to count - 1 for each case, whatever first index is asked
// for. The generator has a fixed seed, so a failing run draws the same numbers again.
TEST(ShuffleOrderTest, EveryIndexOnceAndTheFirstInFront) {
    std::mt19937 random(3);
    auto next = [&] { return static_cast<uint32_t>(random()); };
    struct Case {
        // `front` is what slot 0 must hold: `first` when it is a valid index, otherwise 0. With a
        // count of 5, both -1 and 5 are out of range and give 0.
        int count, first, front;
    };
    for (const Case c : {Case{5, 3, 3}, Case{5, -1, 0}, Case{5, 5, 0}, Case{1, 0, 0},
                         Case{100, 99, 99}, Case{2, 1, 1}}) {
        ShuffleOrder order;
        order.Build(c.count, c.first, next);
        ASSERT_EQ(order.Count(), c.count);
        EXPECT_EQ(order.At(0), c.front);
        // Sorted, a permutation equals 0, 1, 2 and so on; an index placed twice would push another
        // one out and break the match.
        std::vector<int> seen;
        for (int p = 0; p < c.count; ++p) seen.push_back(order.At(p));
        std::sort(seen.begin(), seen.end());
        std::vector<int> all(static_cast<std::size_t>(c.count));
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(seen, all);
    }
    ShuffleOrder empty;
    empty.Build(0, 0, next);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ShuffleOrderTest, FollowsTheProbingRule) {
    // n = 4, first 2; i = 3, 1, 0 with R = 1, 1, 7: slot 1, then 2 (1 taken), then 3.
    const uint32_t values[] = {1, 1, 7};
    // The first song is placed without a draw, so four songs use three values; a fourth draw would
    // read past the array.
    int k = 0;
    ShuffleOrder order;
    order.Build(4, 2, [&] { return values[k++]; });
    EXPECT_EQ((std::vector<int>{order.At(0), order.At(1), order.At(2), order.At(3)}),
              (std::vector<int>{2, 3, 1, 0}));
}

TEST(ShuffleOrderTest, LongQueuesFollowTheProbingRuleStepByStep) {
    // The rule as stated, one slot at a time, against the built order: queues long
    // enough for long runs of taken slots, and random values that crowd the last slots
    // so that the search wraps.
    for (const int count : {7, 1000, 5000}) {
        for (const bool crowded : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << (crowded ? " crowded" : ""));
            std::mt19937 random(11);
            // The numbers are drawn beforehand, so that the reference loop and Build take the same
            // sequence.
            std::vector<uint32_t> values;
            for (int i = 0; i < count; ++i) {
                const auto r = static_cast<uint32_t>(random());
                // Crowded values name only the last three slots: for a count of 7 they are 4, 5
                // and 6. Once those are taken, the search wraps to slot 0, finds the first song
                // there and goes on to 1.
                values.push_back(crowded ? static_cast<uint32_t>(count) - 1 - r % 3 : r);
            }
            const int first = count / 3;
            // -1 marks a free slot, which works because song indexes start at 0.
            std::vector<int> expected(static_cast<std::size_t>(count), -1);
            expected.at(0) = first;
            std::size_t k = 0;
            // Songs are placed from the highest index down. The first song is passed over before a
            // value is taken, so it must not use up a draw.
            for (int i = count - 1; i >= 0; --i) {
                if (i == first) continue;
                auto s = values[k++] % static_cast<uint32_t>(count);
                while (expected[s] != -1) s = (s + 1) % static_cast<uint32_t>(count);
                expected[s] = i;
            }
            // Back to the first value, or Build would be fed other numbers than the reference.
            k = 0;
            ShuffleOrder order;
            order.Build(count, first, [&] { return values[k++]; });
            std::vector<int> built;
            for (int p = 0; p < order.Count(); ++p) built.push_back(order.At(p));
            EXPECT_EQ(built, expected);
        }
    }
}

// Of 200 pushes, 0 to 127 stay: a full stack drops the new request, not the oldest. Take hands out
// the newest and discards the rest, so the count falls from 128 to 0 in one call.
TEST(PendingRequestsTest, NewestWinsAndTheStackIsBounded) {
    PendingRequests pending;
    EXPECT_EQ(pending.Peek(), -1);
    EXPECT_EQ(pending.Take(), -1);
    for (int i = 0; i < 200; ++i) pending.Push(i);
    EXPECT_EQ(pending.Count(), 128);
    EXPECT_EQ(pending.Peek(), 127);
    EXPECT_EQ(pending.Take(), 127);
    EXPECT_EQ(pending.Count(), 0);
}

// Save must replace a file that is already there and leave no ".new" file beside it. The same
// `back` is loaded into repeatedly, so a successful Load has to replace its contents, not append
// to them.
TEST(NowPlayingFileTest, SavesAtomicallyInTheOwnFormat) {
    test::TempDir dir;
    DeviceLayoutOptions layout;
    layout.deviceRoot = dir.str();
    layout.cardsDirs = {dir.str() + "/cards"};
    std::string error;
    DeviceFileSystem files;
    ASSERT_TRUE(files.Configure(layout, &error)) << error;
    const std::u16string path = NowPlayingFile::PathIn(u"\\Application Data\\");
    EXPECT_EQ(path, u"\\Application Data\\currentplaylist");
    dir.Write("Application Data/currentplaylist", "old");
    const std::vector<std::u16string> entries = {u"\\Music\\a.mp3", u"\\SD\\\u00e9t\u00e9.wma"};
    ASSERT_TRUE(NowPlayingFile::Save(files, path, entries));
    EXPECT_EQ(dir.Read("Application Data/currentplaylist"),
              text::ToUtf16Le(u"\xFEFF\\Music\\a.mp3\r\n\\SD\\\u00e9t\u00e9.wma\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Application Data/currentplaylist.new"));
    std::vector<std::u16string> back;
    ASSERT_TRUE(NowPlayingFile::Load(files, path, &back));
    EXPECT_EQ(back, entries);
    EXPECT_FALSE(NowPlayingFile::Load(files, u"\\nothing", &back));

    // The own-playlist line rules: marks and CRs skipped, lines without "\" then "."
    // dropped, entries kept to 511 units; a path holding a line break is not written.
    const std::u16string wide = u"\\" + std::u16string(600, u'b') + u".mp3";
    dir.Write("Application Data/currentplaylist",
              text::ToUtf16Le(u"\xFEFF\\a\\b.m\xFEFFp3\nreadme\r\n" + wide + u"\r\n"));
    // "readme" has no backslash and is dropped. The wide line has 605 units; its first 511 hold no
    // dot any more, yet it is kept, so the test for a dot looks at the whole line before it is
    // shortened.
    ASSERT_TRUE(NowPlayingFile::Load(files, path, &back));
    EXPECT_EQ(back, (std::vector<std::u16string>{u"\\a\\b.mp3", wide.substr(0, 511)}));
    // The path with the line break is left out, but Save still succeeds and writes the other one.
    ASSERT_TRUE(NowPlayingFile::Save(files, path, {u"\\x\ny\\z.mp3", u"\\c\\d.mp3"}));
    ASSERT_TRUE(NowPlayingFile::Load(files, path, &back));
    EXPECT_EQ(back, (std::vector<std::u16string>{u"\\c\\d.mp3"}));

    // Written by another program in UTF-8: the queue is read, not emptied.
    dir.Write("Application Data/currentplaylist", "\\Music\\caf\xC3\xA9.mp3\n");
    ASSERT_TRUE(NowPlayingFile::Load(files, path, &back));
    EXPECT_EQ(back, std::vector<std::u16string>{u"\\Music\\caf\u00e9.mp3"});
}

}  // namespace
}  // namespace melodeck
