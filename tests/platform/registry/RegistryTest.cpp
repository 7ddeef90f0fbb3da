// Values, types, defaults, names ignoring case, keys, and a damaged or unwritable hive.
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "RegistryFixture.h"

namespace melodeck {
namespace {

using test::RegistryFixture;
using RegistryTest = RegistryFixture;

// The leading backslash is deliberate: the tests use paths both with and without it, and both must
// lead to the same key.
constexpr std::u16string_view kInfo = u"\\Software\\Velmor\\Melodeck\\information";

// Each row is read as a number, as a string and as a raw value. Only the reader that fits the
// stored type may succeed. REG_NONE in the table marks a value that does not exist.
TEST_F(RegistryTest, ValuesKeepTheirTypeAndAWrongTypeLeavesTheDefault) {
    const uint8_t blob[] = {1, 2, 3};
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kInfo, u"status", 7));
    ASSERT_TRUE(reg.SetString(RegRoot::LocalMachine, kInfo, u"title", u"Song"));
    ASSERT_TRUE(reg.SetBytes(RegRoot::LocalMachine, kInfo, u"blob", REG_BINARY, blob));

    struct Case {
        std::u16string_view name;
        bool isDword;
        uint32_t dword;
        bool isString;
        std::u16string_view text;
        uint32_t type;
    };
    const Case cases[] = {
        {u"status", true, 7, false, u"", REG_DWORD},
        {u"title", false, 0, true, u"Song", REG_SZ},
        {u"blob", false, 0, false, u"", REG_BINARY},
        {u"missing", false, 0, false, u"", REG_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        // Both variables start with a value that no row stores, so an untouched default can be
        // told from a result. For title, QueryDword has to fail and leave 99, while QueryString
        // replaces "default" with "Song".
        uint32_t dword = 99;
        std::u16string text = u"default";
        EXPECT_EQ(reg.QueryDword(RegRoot::LocalMachine, kInfo, c.name, &dword), c.isDword);
        EXPECT_EQ(dword, c.isDword ? c.dword : 99u);
        EXPECT_EQ(reg.QueryString(RegRoot::LocalMachine, kInfo, c.name, &text), c.isString);
        EXPECT_EQ(text, c.isString ? c.text : u"default");
        RegValue value;
        EXPECT_EQ(reg.QueryValue(RegRoot::LocalMachine, kInfo, c.name, &value), c.type != REG_NONE);
        // This is also checked for the missing value, whose type must read REG_NONE after the
        // failed query.
        EXPECT_EQ(value.type, c.type);
    }
    // A missing key gives the default too, and the roots are separate.
    uint32_t dword = 42;
    EXPECT_FALSE(reg.QueryDword(RegRoot::LocalMachine, u"No\\Such\\Key", u"status", &dword));
    EXPECT_FALSE(reg.QueryDword(RegRoot::CurrentUser, kInfo, u"status", &dword));
    EXPECT_EQ(dword, 42u);

    // Replacing a value may change its type.
    ASSERT_TRUE(reg.SetString(RegRoot::LocalMachine, kInfo, u"STATUS", u"seven"));
    // The value is now a string, so reading it as a number fails although it was a DWORD a moment
    // ago.
    EXPECT_FALSE(reg.QueryDword(RegRoot::LocalMachine, kInfo, u"status", &dword));
    std::vector<RegNamedValue> values;
    ASSERT_TRUE(reg.EnumValues(RegRoot::LocalMachine, kInfo, &values));
    // Three, not four: writing STATUS replaced status instead of adding a value beside it.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].name, u"status");  // keeps its first spelling and place
    EXPECT_EQ(values[0].value, RegValue::String(u"seven"));
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndTheLeadingBackslash) {
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, u"\\Software\\Velmor\\Melodeck\\Config",
                             u"music_player_volumn", 75));
    // Backslashes that are doubled inside the path, doubled at its start or left at its end have
    // to be skipped, not taken as keys with an empty name.
    const std::u16string_view spellings[] = {
        u"Software\\Velmor\\Melodeck\\Config",
        u"\\SOFTWARE\\velmor\\MELODECK\\config",
        u"software\\\\velmor\\melodeck\\config\\",
        u"\\\\Software\\Velmor\\Melodeck\\Config",
    };
    for (auto key : spellings) {
        uint32_t v = 0;
        EXPECT_TRUE(reg.QueryDword(RegRoot::LocalMachine, key, u"MUSIC_PLAYER_VOLUMN", &v));
        EXPECT_EQ(v, 75u);
        EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, key));
    }
    // Case folding, not ASCII only.
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, u"Straße\\ÄRGER", u"Ωmega", 1));
    uint32_t v = 0;
    // Ä and ä, and Ω and ω, have to match. The ß is the same in both spellings, so the test does
    // not ask whether it would match SS.
    EXPECT_TRUE(reg.QueryDword(RegRoot::LocalMachine, u"STRAßE\\ärger", u"ωMEGA", &v));
    EXPECT_EQ(v, 1u);

    // A write through another spelling has to find the existing key and value. Otherwise the list
    // below would hold two values instead of one with 80.
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, u"software\\velmor\\melodeck\\CONFIG",
                             u"Music_Player_Volumn", 80));
    std::vector<RegNamedValue> values;
    ASSERT_TRUE(
        reg.EnumValues(RegRoot::LocalMachine, u"Software\\Velmor\\Melodeck\\Config", &values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].value, RegValue::Dword(80));
    std::vector<std::u16string> subkeys;
    ASSERT_TRUE(reg.EnumSubkeys(RegRoot::LocalMachine, u"software\\velmor", &subkeys));
    // The key comes back in the spelling it was created with, not in the one used to ask or in
    // that of the later write. Config is absent from the list because it lies one level deeper.
    EXPECT_EQ(subkeys, std::vector<std::u16string>{u"Melodeck"});
}

TEST_F(RegistryTest, KeysAreCreatedWithParentsAndDeletedWithSubkeys) {
    ASSERT_TRUE(reg.CreateKey(RegRoot::ClassesRoot, u"Media Type\\Extensions\\.aac"));
    ASSERT_TRUE(reg.SetDword(RegRoot::ClassesRoot, u"Media Type\\Extensions\\.mp3\\Deep", u"x", 1));
    // This sibling shares the beginning "Media Type", so a deletion that compared bare prefixes
    // would take it along. As '!' sorts before the backslash, it also falls between Media Type and
    // its subkeys when full paths are sorted.
    ASSERT_TRUE(reg.SetDword(RegRoot::ClassesRoot, u"Media Type!", u"sibling", 1));
    EXPECT_TRUE(reg.KeyExists(RegRoot::ClassesRoot, u"Media Type"));
    // An empty path means the root itself, which exists without being created.
    EXPECT_TRUE(reg.KeyExists(RegRoot::ClassesRoot, u""));
    std::vector<std::u16string> subkeys;
    ASSERT_TRUE(reg.EnumSubkeys(RegRoot::ClassesRoot, u"Media Type\\Extensions", &subkeys));
    EXPECT_EQ(subkeys, (std::vector<std::u16string>{u".aac", u".mp3"}));
    // The vector still holds .aac and .mp3 from the call above, so the exact comparison also shows
    // that the list is replaced and not appended to.
    ASSERT_TRUE(reg.EnumSubkeys(RegRoot::ClassesRoot, u"", &subkeys));
    EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Media Type", u"Media Type!"}));

    EXPECT_TRUE(reg.DeleteKey(RegRoot::ClassesRoot, u"MEDIA TYPE"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::ClassesRoot, u"Media Type\\Extensions\\.mp3\\Deep"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::ClassesRoot, u"Media Type"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::ClassesRoot, u"Media Type!"));

    // Failures: what is missing, the root itself, names the files cannot hold.
    EXPECT_FALSE(reg.DeleteKey(RegRoot::ClassesRoot, u"Media Type"));
    // A lone backslash leaves an empty path, the root, which cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey(RegRoot::ClassesRoot, u"\\"));
    EXPECT_FALSE(reg.DeleteValue(RegRoot::ClassesRoot, u"Media Type!", u"missing"));
    EXPECT_FALSE(reg.DeleteValue(RegRoot::ClassesRoot, u"No Key", u"sibling"));
    EXPECT_TRUE(reg.DeleteValue(RegRoot::ClassesRoot, u"media type!", u"SIBLING"));
    // The file is made of lines, so a newline in a name would split its entry. The unpaired
    // surrogate D800 in the next call has no valid UTF-8 form.
    EXPECT_FALSE(reg.SetDword(RegRoot::ClassesRoot, u"bad\nkey", u"x", 1));
    EXPECT_FALSE(reg.CreateKey(RegRoot::ClassesRoot, u"bad\xD800key"));
    std::vector<RegNamedValue> values;
    // A missing key is a failure, which sets it apart from an existing key with no values.
    EXPECT_FALSE(reg.EnumValues(RegRoot::ClassesRoot, u"Media Type", &values));
}

TEST_F(RegistryTest, ValuesSurviveInTheFileInTheRegStyle) {
    ASSERT_TRUE(reg.SetString(RegRoot::LocalMachine, kInfo, u"title", u"Song"));
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kInfo, u"command", 3));
    std::string text = tmp.Read(HiveRelative("HKEY_LOCAL_MACHINE"));
    // The text is searched as one piece, so the order counts too: title comes before command
    // because it was set first. The header has the full root name without the leading backslash of
    // kInfo, and a DWORD is written as eight hex digits.
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Velmor\\Melodeck\\information]\n"
                        "\"title\"=\"Song\"\n"
                        "\"command\"=dword:00000003\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(reg.RegistryFolder(), Folder());
    // No temporary files are left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) {
        // The lock file may stay beside the hive. Anything else has to end in .reg, so a leftover
        // .tmp file fails here.
        EXPECT_EQ(e.path().extension(),
                  e.path().filename() == "HKEY_LOCAL_MACHINE.lock" ? ".lock" : ".reg");
        ++files;
    }
    // The hive and its lock; the roots that were not written have no files.
    EXPECT_EQ(files, 2);
}

TEST_F(RegistryTest, ADamagedHiveKeepsItsReadableValuesAndItsOriginal) {
    // The third line is cut off in the middle of its type, with good lines before and after it.
    // This shows that reading goes on past the damage. The volume 0000004b is 4 * 16 + 11 = 75.
    const std::string damaged =
        "[HKEY_LOCAL_MACHINE\\Software\\Velmor\\Melodeck\\Config]\n"
        "\"music_player_volumn\"=dword:0000004b\n"
        "\"half a line\"=dwo\n"
        "\"skin\"=\"mm_skin.xml\"\n";
    // The file is written behind the back of reg, which was configured earlier, so the first query
    // has to read it from disk.
    auto path = tmp.Write(HiveRelative("HKEY_LOCAL_MACHINE"), damaged);
    const std::u16string key = u"Software\\Velmor\\Melodeck\\Config";

    ::testing::internal::CaptureStderr();
    uint32_t volume = 0;
    EXPECT_TRUE(reg.QueryDword(RegRoot::LocalMachine, key, u"music_player_volumn", &volume));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(volume, 75u);
    // The message must name the file and the line, so that a user can find the damage.
    EXPECT_NE(err.find(path.string()), std::string::npos) << err;
    EXPECT_NE(err.find("line 3"), std::string::npos) << err;
    // Reported once per damaged version, not on every read.
    ::testing::internal::CaptureStderr();
    std::u16string skin;
    EXPECT_TRUE(reg.QueryString(RegRoot::LocalMachine, key, u"skin", &skin));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(skin, u"mm_skin.xml");

    // The first write keeps the original aside; a second damage gets its own copy.
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, key, u"music_player_volumn", 80));
    ::testing::internal::GetCapturedStderr();
    // The copy has to equal the damaged text exactly, including the line that could not be read,
    // because the rewritten hive below no longer contains it.
    EXPECT_EQ(tmp.Read(HiveRelative("HKEY_LOCAL_MACHINE") + ".damaged"), damaged);
    std::string rewritten = tmp.Read(HiveRelative("HKEY_LOCAL_MACHINE"));
    EXPECT_NE(rewritten.find("\"skin\"=\"mm_skin.xml\""), std::string::npos) << rewritten;
    EXPECT_EQ(rewritten.find("half a line"), std::string::npos);

    // The extra line makes this a different damaged version. Its copy goes to a new name, and the
    // first copy must not be overwritten.
    tmp.Write(HiveRelative("HKEY_LOCAL_MACHINE"), damaged + "more garbage\n");
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, key, u"music_player_volumn", 81));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(tmp.Read(HiveRelative("HKEY_LOCAL_MACHINE") + ".damaged"), damaged);
    EXPECT_EQ(tmp.Read(HiveRelative("HKEY_LOCAL_MACHINE") + ".damaged.2"),
              damaged + "more garbage\n");
}

TEST_F(RegistryTest, AHiveThatCannotBeWrittenFailsWithAMessageAndLosesNothing) {
    // The hive path is a folder: nothing can be read or replaced there.
    std::filesystem::create_directories(Folder() + "/HKEY_CURRENT_USER.reg/keep");
    ::testing::internal::CaptureStderr();
    // The entry keep inside the folder makes it non-empty, so it cannot be cleared away by
    // removing a single path either. It must still be there after the failed write.
    EXPECT_FALSE(reg.SetDword(RegRoot::CurrentUser, u"Software", u"x", 1));
    uint32_t v = 5;
    // An unreadable hive acts like a missing value for the caller: the query fails and v keeps its
    // 5.
    EXPECT_FALSE(reg.QueryDword(RegRoot::CurrentUser, u"Software", u"x", &v));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("HKEY_CURRENT_USER.reg"), std::string::npos) << err;
    EXPECT_EQ(v, 5u);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/HKEY_CURRENT_USER.reg/keep"));
    // The other roots still work.
    EXPECT_TRUE(reg.SetDword(RegRoot::LocalMachine, u"Software", u"x", 1));

    // A lock file that cannot be opened is named as itself, not as the hive.
    std::filesystem::create_directories(Folder() + "/HKEY_CLASSES_ROOT.lock");
    ::testing::internal::CaptureStderr();
    // A folder stands where the lock file should be, so opening it for writing fails before the
    // hive is touched.
    EXPECT_FALSE(reg.SetDword(RegRoot::ClassesRoot, u"Software", u"x", 1));
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot lock " + Folder() + "/HKEY_CLASSES_ROOT.lock"), std::string::npos)
        << err;

    // A registry folder that cannot be created.
    tmp.Write("file", "x");
    // A second object is used so that the fixture's registry keeps its folder.
    Registry other;
    std::string error;
    // The parent named file is a regular file, so no folder can be created below it.
    EXPECT_FALSE(other.Configure(tmp.str() + "/file/registry", &error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}

// The callback gets the current value and fills in the next one, and its result decides whether
// that is written.
TEST_F(RegistryTest, UpdateValueSeesTheCurrentValueAndMayLeaveIt) {
    auto increment = [](const RegValue* current, RegValue* next) {
        uint32_t v = 0;
        // On the first run the value does not exist and current is null, so v stays 0 and 1 is
        // stored. The second run reads 1 and stores 2.
        if (current) current->GetDword(&v);
        *next = RegValue::Dword(v + 1);
        return true;
    };
    ASSERT_TRUE(reg.UpdateValue(RegRoot::CurrentUser, u"Counter", u"n", increment));
    ASSERT_TRUE(reg.UpdateValue(RegRoot::CurrentUser, u"Counter", u"n", increment));
    uint32_t v = 0;
    EXPECT_TRUE(reg.QueryDword(RegRoot::CurrentUser, u"Counter", u"n", &v));
    EXPECT_EQ(v, 2u);
    // Returning false from the callback is a choice and not an error, so UpdateValue still reports
    // success. Nothing is written, and not even the key is created.
    EXPECT_TRUE(reg.UpdateValue(RegRoot::CurrentUser, u"Untouched", u"n",
                                [](const RegValue*, RegValue*) { return false; }));
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, u"Untouched"));
}

// Temporary files of writers that were killed go with the next write of their hive;
// those of another hive, whose writer may be at work, stay.
TEST_F(RegistryTest, TemporaryFilesOfKilledWritersAreRemoved) {
    auto stale = tmp.Write("melodeck/registry/.HKEY_CURRENT_USER.reg.99999.tmp", "half");
    auto other = tmp.Write("melodeck/registry/.HKEY_LOCAL_MACHINE.reg.99999.tmp", "half");
    // This name lacks the leading dot of the temporary files but is otherwise like the stale one.
    // It must stay, so the cleanup has to match the whole pattern and not just the .tmp ending.
    auto unrelated = tmp.Write("melodeck/registry/HKEY_CURRENT_USER.reg.99999.tmp", "mine");
    // Writing to the current user's hive triggers the cleanup, so of the two dotted files the one
    // with that hive's name goes.
    ASSERT_TRUE(reg.SetDword(RegRoot::CurrentUser, u"Software", u"x", 1));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

}  // namespace
}  // namespace melodeck
