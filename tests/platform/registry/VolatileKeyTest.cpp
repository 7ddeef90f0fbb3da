// Volatile keys: kept in the runtime folder's hive, seen in place by every reader,
// notified like any other, and never written to the stored hive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RecordingSink.h"
#include "TempDir.h"
#include "platform/registry/Registry.h"

namespace melodeck {
namespace {

// Siblings under one parent: the first is made volatile and the second stays stored, so a listing
// of the parent has to draw on both hives.
constexpr std::u16string_view kInfo = u"Software\\Velmor\\Melodeck\\information";
constexpr std::u16string_view kConfig = u"Software\\Velmor\\Melodeck\\Config";

class VolatileKeyTest : public ::testing::Test {
  protected:
    // Both registries get the same stored and runtime folders, so whatever is set through one must
    // be found through the other.
    void SetUp() override {
        for (Registry* r : {&reg, &other}) {
            std::string error;
            ASSERT_TRUE(r->Configure(Stored(), &error, Runtime())) << error;
        }
    }
    std::string Stored() const { return tmp.str() + "/config"; }
    std::string Runtime() const { return tmp.str() + "/runtime"; }
    std::string StoredHive() const { return Stored() + "/HKEY_LOCAL_MACHINE.reg"; }
    std::string RuntimeHive() const { return Runtime() + "/HKEY_LOCAL_MACHINE.reg"; }

    test::TempDir tmp;
    Registry reg;
    Registry other;  // another process of the user
};

TEST_F(VolatileKeyTest, ValuesLiveInTheRuntimeHiveAndReadAsAnyOther) {
    // Written before the key was volatile (another program, an older version): moved.
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kInfo, u"command", 7));
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kConfig, u"volume", 80));
    ASSERT_TRUE(reg.CreateVolatileKey(RegRoot::LocalMachine, kInfo));
    ASSERT_TRUE(reg.CreateVolatileKey(RegRoot::LocalMachine, kInfo));  // already: nothing

    // Taken only after the key was moved, because the move takes it out of the stored hive and so
    // changes that file. The three writes that follow must leave the time as it is.
    const auto stored = std::filesystem::last_write_time(StoredHive());
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kInfo, u"position", 42));
    ASSERT_TRUE(other.SetString(RegRoot::LocalMachine, kInfo, u"title", u"Song"));
    // Sub was not made volatile itself; a key below a volatile one must follow it into the runtime
    // hive.
    ASSERT_TRUE(other.SetDword(RegRoot::LocalMachine, std::u16string(kInfo) + u"\\Sub", u"x", 1));
    EXPECT_EQ(std::filesystem::last_write_time(StoredHive()), stored);

    for (Registry* r : {&reg, &other}) {
        uint32_t command = 0, position = 0, volume = 0;
        std::u16string title;
        EXPECT_TRUE(r->QueryDword(RegRoot::LocalMachine, kInfo, u"command", &command));
        EXPECT_TRUE(r->QueryDword(RegRoot::LocalMachine, kInfo, u"position", &position));
        EXPECT_TRUE(r->QueryString(RegRoot::LocalMachine, kInfo, u"title", &title));
        EXPECT_TRUE(r->QueryDword(RegRoot::LocalMachine, kConfig, u"volume", &volume));
        EXPECT_EQ(command, 7u);
        EXPECT_EQ(position, 42u);
        EXPECT_EQ(title, u"Song");
        EXPECT_EQ(volume, 80u);
        std::vector<std::u16string> subkeys;
        ASSERT_TRUE(r->EnumSubkeys(RegRoot::LocalMachine, u"Software\\Velmor\\Melodeck", &subkeys));
        // Config comes from the stored hive and information from the runtime one, yet the caller
        // gets one list in name order.
        EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Config", u"information"}));
        std::vector<RegNamedValue> values;
        ASSERT_TRUE(r->EnumValues(RegRoot::LocalMachine, kInfo, &values));
        // command, position and title; x belongs to Sub and does not count here.
        EXPECT_EQ(values.size(), 3u);
    }
    const std::string storedText = tmp.Read("config/HKEY_LOCAL_MACHINE.reg");
    // command was first written to this file, so the search also shows that the move left no copy
    // behind.
    EXPECT_EQ(storedText.find("information"), std::string::npos) << storedText;
    // 42 is 0x2a, stored as eight hex digits.
    EXPECT_NE(tmp.Read("runtime/HKEY_LOCAL_MACHINE.reg").find("\"position\"=dword:0000002a"),
              std::string::npos);

    // Deleting a parent takes the key from both hives.
    ASSERT_TRUE(other.DeleteKey(RegRoot::LocalMachine, u"Software\\Velmor"));
    // kInfo lay in the runtime hive and kConfig in the stored one, so the two checks cover one
    // hive each.
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, kInfo));
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, kConfig));
}

TEST_F(VolatileKeyTest, ChangesAreNotifiedAcrossRegistries) {
    ASSERT_TRUE(reg.CreateVolatileKey(RegRoot::LocalMachine, kInfo));
    test::CallbackRecorder recorder;
    // Locals are destroyed in reverse order, so keep goes before the recorder whose callback was
    // registered.
    test::NotificationCloser keep(reg);
    ASSERT_NE(
        keep(reg.NotifyCallback(RegRoot::LocalMachine, kInfo, u"status", recorder.Callback())), 0u);
    // The write goes through the other registry, while the callback was registered with reg.
    ASSERT_TRUE(other.SetDword(RegRoot::LocalMachine, kInfo, u"status", 4));
    auto calls = recorder.WaitFor(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value, RegValue::Dword(4));
}

// Without a runtime folder of its own, a registry keeps volatile keys as plain ones.
TEST(VolatileKeyWithoutRuntime, IsAPlainKey) {
    test::TempDir tmp;
    Registry reg;
    ASSERT_TRUE(reg.Configure(tmp.str(), nullptr));
    ASSERT_TRUE(reg.CreateVolatileKey(RegRoot::LocalMachine, kInfo));
    ASSERT_TRUE(reg.SetDword(RegRoot::LocalMachine, kInfo, u"status", 2));
    EXPECT_NE(tmp.Read("HKEY_LOCAL_MACHINE.reg").find("\"status\"=dword:00000002"),
              std::string::npos);
    // An empty path names the root itself, which cannot be made volatile.
    EXPECT_FALSE(reg.CreateVolatileKey(RegRoot::LocalMachine, u""));
}

}  // namespace
}  // namespace melodeck
