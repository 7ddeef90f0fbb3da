// The screens' skin holder inside the settings: start-up loads the shipped skin of the
// screen's shape, and turning the screen switches files, parsing each one once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NoMixer.h"
#include "TempDir.h"
#include "platform/mixer/Mixer.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "screens/ScreenSkinHolder.h"
#include "settings/Settings.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck {
namespace {

using test::NoMixer;

class Recorder : public EventListener {
  public:
    void OnEvent(EventSource* source, uint32_t code, uintptr_t, void*) override {
        events.emplace_back(source, code);
    }
    std::vector<std::pair<EventSource*, uint32_t>> events;
};

TEST(SettingsSkinTest, LoadsAndTurnsWithTheShippedSkins) {
    test::TempDir tmp;
    Registry registry;
    DeviceFileSystem files;
    std::string error;
    ASSERT_TRUE(registry.Configure(tmp.str() + "/registry", &error)) << error;
    std::filesystem::create_directories(tmp.path() / "cards");
    DeviceLayoutOptions options;
    options.deviceRoot = tmp.str() + "/device";
    options.cardsDirs = {tmp.str() + "/cards"};
    // Maps the program folder's device path onto the shipped assets, so the skin files are the
    // real ones while the registry, cards and device root live in the scratch folder.
    options.mounts = {{u"\\Program Files\\Melodeck", MELODECK_ASSETS_DIR}};
    options.configFile = tmp.Write("device.conf", "").string();
    ASSERT_TRUE(files.Configure(options, &error)) << error;
    auto module = LanguageModule::FromJson(R"({"strings": {"200": "Melodeck"}})", &error);
    ASSERT_NE(module, nullptr) << error;

    auto holder = std::make_unique<ScreenSkinHolder>(files, 0x0409);
    // Kept because the holder is moved into choice below; it points to the same object, which
    // choice owns from then on.
    ScreenSkinHolder* skins = holder.get();
    SoundEffects sound(std::make_unique<NoMixer>());
    StringTable strings;
    SkinChoice choice(files, std::move(holder));
    // Taller than wide, so start-up has to pick mm_skin.xml; the landscape file is mmr_skin.xml.
    choice.SetScreenSizeProvider([] { return ScreenSize{480, 640}; });
    Settings settings(registry, files, strings, choice, sound);
    Recorder recorder;
    ASSERT_NE(choice.Skin()->Events(), nullptr);
    // Attached before the load, so the count of two at the end also shows that loading at start-up
    // reports nothing: the two events belong to the two turns.
    ASSERT_TRUE(choice.Skin()->Events()->AttachListener(&recorder));

    ASSERT_NE(settings.LoadSettings(module.get()), 0);
    EXPECT_EQ(skins->CurrentPath(), u"\\Program Files\\Melodeck\\mm_skin.xml");
    Size title;
    ASSERT_TRUE(skins->GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &title));
    EXPECT_EQ(title, (Size{480, 48}));

    EXPECT_NE(choice.SelectSkinForOrientation(true), 0);
    EXPECT_EQ(skins->CurrentPath(), u"\\Program Files\\Melodeck\\mmr_skin.xml");
    ASSERT_TRUE(skins->GetImageSize(SKIN_IMG_BROWSER_TITLE_BAR, &title));
    EXPECT_EQ(title.width, 640);
    // Asking for the shape already in use returns 0 and sends no event, which keeps the count
    // below at two.
    EXPECT_EQ(choice.SelectSkinForOrientation(true), 0);  // no change
    EXPECT_NE(choice.SelectSkinForOrientation(false), 0);
    // Turning back reuses the portrait skin: start-up and two turns still leave only two skins
    // loaded.
    EXPECT_EQ(skins->LoadedCount(), 2u);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].first, skins->Events());
    EXPECT_EQ(recorder.events[1].second, SKIN_EVENT_CHANGED);
}

}  // namespace
}  // namespace melodeck
