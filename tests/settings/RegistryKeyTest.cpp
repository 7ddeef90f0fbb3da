/*
 * Exercises RegistryKey against the fixture's temporary registry. Values are planted or inspected
 * through the raw Registry and read or written through the key object, so both sides of a
 * conversion are checked. Order matters: the first reads run before the key exists and later ones
 * reuse the same object afterwards, and the write test depends on the key staying open until
 * Close.
 */
#include "settings/RegistryKey.h"

#include <gtest/gtest.h>

#include "SettingsFixture.h"

namespace melodeck {
namespace {

class RegistryKeyTest : public test::SettingsEnvironment {};

constexpr char16_t kKey[] = u"\\Software\\Test";

TEST_F(RegistryKeyTest, ReadsFallBackToTheDefault) {
    RegistryKey key(reg(), RegRoot::LocalMachine, kKey);
    EXPECT_EQ(key.ReadDword(u"n", 7), 7u);  // key missing
    EXPECT_EQ(key.ReadString(u"s", u"dflt"), u"dflt");
    // The failed reads leave the object closed; it is reused below, so a later read has to try
    // opening again.
    EXPECT_FALSE(key.IsOpen());

    const uint8_t bytes[] = {1, 2, 3, 4};
    ASSERT_TRUE(reg().SetDword(RegRoot::LocalMachine, kKey, u"n", 42));
    ASSERT_TRUE(reg().SetString(RegRoot::LocalMachine, kKey, u"s", u"text"));
    ASSERT_TRUE(reg().SetBytes(RegRoot::LocalMachine, kKey, u"b", REG_BINARY, bytes));
    // 259 units is the longest text a read hands back. At 260 the caller gets the default, not a
    // cut string.
    ASSERT_TRUE(reg().SetString(RegRoot::LocalMachine, kKey, u"fits", std::u16string(259, u'x')));
    ASSERT_TRUE(reg().SetString(RegRoot::LocalMachine, kKey, u"long", std::u16string(260, u'x')));
    // The explicit length 5 keeps the embedded null in the stored value; reading stops at it and
    // gives "ab".
    ASSERT_TRUE(
        reg().SetString(RegRoot::LocalMachine, kKey, u"zero", std::u16string(u"ab\0cd", 5)));
    EXPECT_EQ(key.ReadDword(u"n", 7), 42u);
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadDword(u"N", 7), 42u);  // names ignore case
    EXPECT_EQ(key.ReadDword(u"s", 7), 7u);   // a string is not a number
    EXPECT_EQ(key.ReadDword(u"b", 7), 7u);
    EXPECT_EQ(key.ReadString(u"s", u"d"), u"text");
    EXPECT_EQ(key.ReadString(u"n", u"d"), u"d");
    EXPECT_EQ(key.ReadString(u"fits", u"d").size(), 259u);
    EXPECT_EQ(key.ReadString(u"long", u"d"), u"d");  // does not fit the buffer
    EXPECT_EQ(key.ReadString(u"zero", u"d"), u"ab");
    // The default is cut to the same 259 units, so a fallback can be shorter than what was passed
    // in.
    EXPECT_EQ(key.ReadString(u"missing", std::u16string(300, u'y')).size(), 259u);
}

TEST_F(RegistryKeyTest, WritesCreateTheKeyAndPathIsFixedWhileOpen) {
    RegistryKey key(reg(), RegRoot::CurrentUser, u"A\\B");
    // Accepted because nothing has been opened yet. The first write below creates and opens the
    // key, which then refuses a new path.
    EXPECT_TRUE(key.SetPath(RegRoot::LocalMachine, kKey));
    EXPECT_TRUE(key.WriteDword(u"n", 0xFFFFFFFF));
    EXPECT_TRUE(key.WriteString(u"s", u"caf\u00E9"));
    EXPECT_FALSE(key.SetPath(RegRoot::CurrentUser, u"Other"));
    EXPECT_EQ(key.path(), kKey);
    RegValue raw;
    ASSERT_TRUE(reg().QueryValue(RegRoot::LocalMachine, kKey, u"s", &raw));
    EXPECT_EQ(raw.type, REG_SZ);
    EXPECT_EQ(raw.data.size(), 10u);  // (4 + 1) * 2 bytes
    uint32_t n = 0;
    ASSERT_TRUE(reg().QueryDword(RegRoot::LocalMachine, kKey, u"n", &n));
    EXPECT_EQ(n, 0xFFFFFFFFu);
    key.Close();
    EXPECT_TRUE(key.SetPath(RegRoot::CurrentUser, u"Other"));
}

TEST_F(RegistryKeyTest, EmptyPathIsTheRoot) {
    ASSERT_TRUE(reg().SetDword(RegRoot::CurrentUser, u"", u"top", 5));
    RegistryKey key(reg(), RegRoot::CurrentUser, u"");
    EXPECT_EQ(key.ReadDword(u"top", 0), 5u);
}

}  // namespace
}  // namespace melodeck
