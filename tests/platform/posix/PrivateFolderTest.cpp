// The runtime folder's rules: made 0700 when missing, else only a real folder of this
// user's with no access for others.
#include "platform/posix/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "TempDir.h"

namespace melodeck::posix {
namespace {

namespace fs = std::filesystem;

// Each row gets its own TempDir, so no row can see what an earlier one made. A refused path must
// also come back with a reason that contains the row's text, so a refusal on the wrong ground
// fails too.
TEST(PrivateFolderTest, OnlyAFolderOfThisUserAloneIsAccepted) {
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> make;  // false: not possible here
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {"missing", [](const std::string&) { return true; }, true, ""},
        {"0700", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, true, ""},
        {"0755", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, false,
         "others have access"},
        {"0770",
         [](const std::string& p) {
             // The umask cuts the mode given to mkdir: under 022, asking for 0770 gives 0750. The
             // chmod sets the exact bits.
             return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0770) == 0;
         },
         false, "others have access"},
        {"a file", [](const std::string& p) { return std::ofstream(p).good(); }, false,
         "not a folder"},
        {"a link to a private folder",
         [](const std::string& p) {
             // The link's target is itself a folder that would be accepted, so the link is the
             // only ground for refusal.
             return mkdir((p + ".real").c_str(), 0700) == 0 &&
                    symlink((p + ".real").c_str(), p.c_str()) == 0;
         },
         false, "symbolic link"},
        {"another user's",
         [](const std::string& p) {
             // An ordinary user may not give a folder away, so chown fails there and the row is
             // skipped, not failed.
             return mkdir(p.c_str(), 0700) == 0 && chown(p.c_str(), 65534, 65534) == 0;
         },
         false, "another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.str() + "/melodeck-1000";
        if (!c.make(path)) {
            std::cerr << "skipped (" << c.what << "): cannot be made by this user\n";
            continue;
        }
        std::string why;
        EXPECT_EQ(EnsurePrivateFolder(path, &why), c.accepted) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        if (c.accepted) {
            struct stat st {};
            // lstat does not follow links, so this looks at the path itself. For the missing row
            // it also shows that the folder was made.
            ASSERT_EQ(lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
    }
}

}  // namespace
}  // namespace melodeck::posix
