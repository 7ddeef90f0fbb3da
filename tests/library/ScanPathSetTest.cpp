#include "library/ScanPathSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace melodeck {
namespace {

// Paths that differ only in case are two files; folding that changes a name's length
// still finds the exact path; a path is marked once.
TEST(ScanPathSet, MarksExactPathsAmongThoseEqualIgnoringCase) {
    ScanPathSet set;
    for (auto p : {u"\\Music\\b.mp3", u"\\Music\\A.mp3", u"\\music\\a.mp3", u"\\Music\\a.mp3",
                   u"\\Music\\Stra\u00dfe.mp3", u"\\Music\\STRASSE.mp3"}) {
        set.Add(p);
    }
    set.Index();
    const std::pair<std::u16string, bool> cases[] = {
        {u"\\Music\\a.mp3", true},       {u"\\Music\\a.mp3", false},  // once only
        {u"\\MUSIC\\A.MP3", false},      {u"\\Music\\A.mp3", true},
        {u"\\Music\\STRASSE.mp3", true}, {u"\\Music\\strasse.mp3", false},
        {u"\\Music\\c.mp3", false},
    };
    for (const auto& [path, marked] : cases) EXPECT_EQ(set.MarkSeen(path) != nullptr, marked);

    std::vector<std::u16string> unseen;
    for (std::size_t i = 0; i < set.Count(); ++i)
        if (!set.Seen(i)) unseen.emplace_back(set.At(i));
    std::sort(unseen.begin(), unseen.end());
    EXPECT_EQ(unseen, (std::vector<std::u16string>{u"\\Music\\Stra\u00dfe.mp3", u"\\Music\\b.mp3",
                                                   u"\\music\\a.mp3"}));
}

// A large set (paths sharing long prefixes, as a library's do) finds each path once,
// and of a path added twice the first record's stamp.
TEST(ScanPathSet, FindsEveryPathOfALargeSet) {
    ScanPathSet set;
    const auto path = [](int i) {
        const std::string p = "\\My Documents\\Music\\Artist " + std::to_string(i % 26) + "\\" +
                              std::string(i % 7 + 1, 'x') + "\\song " + std::to_string(i) + ".mp3";
        return std::u16string(p.begin(), p.end());
    };
    for (int i = 0; i < 5000; ++i) set.Add(path(i), {i, 0, 0});
    set.Add(path(3), {99999, 0, 0});
    set.Index();
    for (int i = 0; i < 5000; ++i) {
        const FileStamp* stamp = set.MarkSeen(path(i));
        ASSERT_NE(stamp, nullptr) << i;
        EXPECT_EQ(stamp->size, i);
    }
    EXPECT_EQ(set.MarkSeen(path(3)), nullptr);
    EXPECT_FALSE(set.Seen(5000));
}

}  // namespace
}  // namespace melodeck
