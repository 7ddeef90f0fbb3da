/*
 * Builds the common ground for tests that need settings storage: SetUp configures a registry, a
 * device file system and a one-string language module below a temporary directory, and a failure
 * there ends the test before its body runs. Tests reach these through the protected members and
 * call WriteSkins when a skin has to be found.
 */
#pragma once
// A temporary registry folder and device root per test, with the program folder (where
// the skins lie) mounted from the temporary folder too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TempDir.h"
#include "platform/mixer/Mixer.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck::test {

// Stands in for the sound hardware.
class FakeMixer final : public Mixer {
  public:
    // `opens` is the result of each Open call, so a device that is present but refuses to open can
    // be modelled as well.
    FakeMixer(int devices, bool opens) : devices_(devices), opens_(opens) {}
    int DeviceCount() override { return devices_; }
    bool Open(int index) override {
        ++openCalls;
        lastIndex = index;
        open_ = opens_;
        return open_;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }

    // Attempts are recorded even when Open fails; a lastIndex of -1 means there was none.
    int openCalls = 0;
    int lastIndex = -1;

  private:
    int devices_;
    bool opens_;
    bool open_ = false;
};

inline constexpr char kSkin[] = "<?xml version=\"1.0\"?>\n<skin><browser/></skin>\n";

class SettingsEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registry_.Configure(tmp_.str() + "/registry", &error)) << error;
        std::filesystem::create_directories(tmp_.path() / "program");
        std::filesystem::create_directories(tmp_.path() / "cards");
        DeviceLayoutOptions options;
        options.deviceRoot = tmp_.str() + "/device";
        options.cardsDirs = {tmp_.str() + "/cards"};
        options.mounts = {{u"\\Program Files\\Melodeck", tmp_.str() + "/program"}};
        options.configFile = tmp_.Write("device.conf", "").string();  // no user config
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        module_ = LanguageModule::FromJson(R"({"strings": {"200": "Melodeck"}})", &error);
        ASSERT_NE(module_, nullptr) << error;
    }

    // Left out of SetUp so that a test can also run with no skin or with a broken one.
    void WriteSkins() {
        tmp_.Write("program/mm_skin.xml", kSkin);
        tmp_.Write("program/mmr_skin.xml", kSkin);
    }

    Registry& reg() { return registry_; }

    // Declared first and so destroyed last: the directory object outlives the registry and file
    // system that point into it.
    TempDir tmp_;
    Registry registry_;
    DeviceFileSystem files_;
    std::unique_ptr<LanguageModule> module_;
};

}  // namespace melodeck::test
