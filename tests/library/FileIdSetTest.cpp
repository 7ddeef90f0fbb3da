#include "library/FileIdSet.h"

#include <gtest/gtest.h>

namespace melodeck {
namespace {

// Ids that differ in one half only are distinct, the unknown id is always new, and the
// set keeps every id across its growth and forgets them all at Clear.
TEST(FileIdSet, KeepsEachIdOnceThroughGrowth) {
    FileIdSet set;
    EXPECT_TRUE(set.Insert({}));
    EXPECT_TRUE(set.Insert({}));
    EXPECT_FALSE(set.Contains({}));
    for (const FileId id : {FileId{1, 7}, FileId{7, 1}, FileId{0, 7}, FileId{7, 0}}) {
        EXPECT_FALSE(set.Contains(id));
        EXPECT_TRUE(set.Insert(id));
        EXPECT_FALSE(set.Insert(id));
    }
    // Neighbouring inodes, as one folder's files have, well past the first room.
    for (uint64_t inode = 1000; inode < 21000; ++inode) ASSERT_TRUE(set.Insert({42, inode}));
    for (uint64_t inode = 1000; inode < 21000; ++inode) ASSERT_FALSE(set.Insert({42, inode}));
    EXPECT_TRUE(set.Contains({7, 1}));
    EXPECT_FALSE(set.Contains({43, 1000}));
    set.Clear();
    EXPECT_FALSE(set.Contains({42, 1000}));
    EXPECT_TRUE(set.Insert({42, 1000}));
}

}  // namespace
}  // namespace melodeck
