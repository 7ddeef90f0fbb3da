// The private queue name kept in the runtime folder and the lease that keeps a shared
// queue's name while any reader holds it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "platform/mqueue/MessageQueue.h"
#include "platform/mqueue/PrivateQueueName.h"
#include "platform/mqueue/QueueLease.h"

namespace melodeck {
namespace {

// A file of this user's alone (mode 0600) unless `mode` says otherwise.
void WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

TEST(PrivateQueueNameTest, MadeOnceKeptAndRenewedOnlyWhenAsked) {
    test::TempDir dir;
    const std::string file = dir.str() + "/Q.name";
    std::string name, again, found, renewed;
    EXPECT_FALSE(ReadPrivateQueueName(file, "Q", &found, nullptr));  // no reader yet
    ASSERT_TRUE(MakePrivateQueueName(file, "Q", false, &name, nullptr));
    const std::string prefix = "/Q-" + std::to_string(::getuid()) + "-";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    EXPECT_EQ(name.size(), prefix.size() + 32);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(MakePrivateQueueName(file, "Q", false, &again, nullptr));
    ASSERT_TRUE(FindPrivateQueueName(dir.str(), "Q", &found, nullptr));
    EXPECT_EQ(again, name);
    ASSERT_TRUE(MakePrivateQueueName(file, "Q", true, &renewed, nullptr));
    EXPECT_NE(renewed, name);
    ASSERT_TRUE(ReadPrivateQueueName(file, "Q", &found, nullptr));
    EXPECT_EQ(found, renewed);
    // Without a runtime folder the plain per-user name is all there is.
    ASSERT_TRUE(FindPrivateQueueName("", "Q", &found, nullptr));
    EXPECT_EQ(found, UserQueueName("Q"));
}

TEST(PrivateQueueNameTest, ATokenFileThatCannotBeTrustedIsNotRead) {
    const struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
    } cases[] = {
        {"cut short", [](const std::string& f) { WriteFile(f, "0123abcd"); }},
        {"not hex", [](const std::string& f) { WriteFile(f, std::string(32, 'z')); }},
        {"readable by others",
         [](const std::string& f) { WriteFile(f, std::string(32, 'a'), 0644); }},
        {"a link to a good one",
         [](const std::string& f) {
             WriteFile(f + ".real", std::string(32, 'a'));
             std::filesystem::create_symlink(f + ".real", f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string file = dir.str() + "/Q.name";
        c.make(file);
        std::string name;
        EXPECT_FALSE(ReadPrivateQueueName(file, "Q", &name, nullptr));
        // The reader puts a good one in its place.
        ASSERT_TRUE(MakePrivateQueueName(file, "Q", false, &name, nullptr));
        EXPECT_EQ(name.find(std::string(32, 'a')), std::string::npos);
        std::string found;
        ASSERT_TRUE(ReadPrivateQueueName(file, "Q", &found, nullptr));
        EXPECT_EQ(found, name);
    }
}

TEST(QueueLeaseTest, TheFirstHoldsAloneTheLastMayRemoveTheName) {
    test::TempDir dir;
    const std::string file = dir.str() + "/Q.lock";
    QueueLease first, second;
    ASSERT_TRUE(first.Take(file, nullptr));
    EXPECT_TRUE(first.IsFirst());
    first.Share();
    ASSERT_TRUE(second.Take(file, nullptr));
    EXPECT_FALSE(second.IsFirst());
    EXPECT_FALSE(first.TakeLast());  // the second still reads
    EXPECT_TRUE(second.TakeLast());
    // A lease let go (a reader that ended or died) no longer counts.
    QueueLease third;
    {
        QueueLease gone;
        ASSERT_TRUE(gone.Take(file + "2", nullptr));
        gone.Share();
        ASSERT_TRUE(third.Take(file + "2", nullptr));
        EXPECT_FALSE(third.IsFirst());
    }
    EXPECT_TRUE(third.TakeLast());
    // A link in its place is not followed.
    std::filesystem::create_symlink(dir.str() + "/elsewhere", dir.str() + "/L.lock");
    QueueLease linked;
    EXPECT_FALSE(linked.Take(dir.str() + "/L.lock", nullptr));
    EXPECT_FALSE(std::filesystem::exists(dir.str() + "/elsewhere"));
}

}  // namespace
}  // namespace melodeck
