#include "library/FileStamp.h"

#include <gtest/gtest.h>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

// A file changed within the settle time before it was looked at has no stamp yet;
// an unknown stamp matches nothing, not even itself.
TEST(FileStamp, KnownOnlyOnceSettledAndUnknownNeverMatches) {
    DirEntry e;
    e.size = 4096;
    e.modifiedNs = 100 * kSecond;
    e.changedNs = 101 * kSecond;
    EXPECT_FALSE(FileStamp::Of(e, 102 * kSecond, 2 * kSecond).IsKnown());  // changed 1 s ago
    EXPECT_FALSE(FileStamp::Of(e, 90 * kSecond, 2 * kSecond).IsKnown());   // in the future
    const FileStamp settled = FileStamp::Of(e, 103 * kSecond, 2 * kSecond);
    ASSERT_TRUE(settled.IsKnown());
    EXPECT_TRUE(settled.Matches(FileStamp::Of(e, 200 * kSecond, 2 * kSecond)));
    for (int64_t DirEntry::*field :
         {&DirEntry::size, &DirEntry::modifiedNs, &DirEntry::changedNs}) {
        DirEntry other = e;
        other.*field -= 1;
        EXPECT_FALSE(settled.Matches(FileStamp::Of(other, 200 * kSecond, 2 * kSecond)));
    }
    const FileStamp unknown;
    EXPECT_FALSE(unknown.Matches(unknown));
    EXPECT_EQ(unknown.ToText(), u"");
}

TEST(FileStamp, TextRoundTripsAndAnythingElseReadsAsUnknown) {
    const FileStamp s{123, -5, 1'700'000'000'123'456'789};
    EXPECT_EQ(s.ToText(), u"123 -5 1700000000123456789");
    EXPECT_TRUE(FileStamp::FromText(s.ToText()).Matches(s));
    for (const char16_t* bad : {u"", u"123 -5", u"123 -5 6 7", u"123  -5 6", u"-1 2 3", u"a b c",
                                u"123 -5 6 ", u"1\u00e9 2 3", u"99999999999999999999 1 2"}) {
        EXPECT_FALSE(FileStamp::FromText(bad).IsKnown()) << text::ToUtf8(bad);
    }
}

}  // namespace
}  // namespace melodeck
