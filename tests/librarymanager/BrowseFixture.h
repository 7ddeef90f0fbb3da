#pragma once
// A library manager over a real temporary library: registry and device in a temporary
// folder, settings loaded with a minimal skin and the browse texts, songs as files whose
// text holds their tags ("title|album|artist|genre|composer", read by the library's
// FakeTagReader), the player on the scripted fake control.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LibraryFixture.h"
#include "NoMixer.h"
#include "library/LibraryDatabase.h"
#include "librarymanager/LibraryManager.h"
#include "platform/media/FakeMediaPlayerControl.h"
#include "platform/mixer/Mixer.h"
#include "platform/registry/Registry.h"
#include "platform/resources/LanguageModule.h"
#include "playback/PlaybackController.h"
#include "settings/Settings.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "sound/SoundEffects.h"

namespace melodeck::test {

class WindowStandIn : public LibraryManagerHost {
  public:
    int BrowserPageRows() override { return rows; }
    void ShowPlayerScreen() override { ++playerShown; }
    int rows = 6;
    int playerShown = 0;
};

class BrowseFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registry_.Configure(dir_.str() + "/registry", &error)) << error;
        DeviceLayoutOptions options;
        options.deviceRoot = dir_.str() + "/root";
        options.cardsDirs = {dir_.str() + "/cards"};
        options.mounts = {{u"\\Program Files\\Melodeck", ProgramFolder()},
                          {u"\\Music", dir_.str() + "/music"}};
        options.configFile = dir_.Write("none.conf", "").string();
        std::filesystem::create_directories(dir_.path() / "cards");
        std::filesystem::create_directories(dir_.path() / "music");
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        module_ = LoadModule(&error);
        ASSERT_NE(module_, nullptr) << error;
        settings_ = MakeSettings();
        ASSERT_NE(settings_->LoadSettings(module_.get()), 0);
    }

    // What fixtures built on this one change: the program folder (skins, language
    // module), the module, the settings, the manager's host, and what follows the first
    // scan. By default: minimal skins, the browse texts, a plain skin holder.
    virtual std::string ProgramFolder() {
        dir_.Write("program/mm_skin.xml", "<?xml version=\"1.0\"?>\n<skin/>\n");
        dir_.Write("program/mmr_skin.xml", "<?xml version=\"1.0\"?>\n<skin/>\n");
        return dir_.str() + "/program";
    }
    virtual std::unique_ptr<LanguageModule> LoadModule(std::string* error) {
        return LanguageModule::FromJson(
            R"({"strings": {"226": "Music", "227": "Playlists", "228": "Artists",
                "229": "Albums", "230": "All songs", "231": "Genres", "232": "Composers"}})",
            error);
    }
    virtual std::unique_ptr<Settings> MakeSettings() {
        return std::make_unique<Settings>(registry_, files_, strings_, *skins_, sound_);
    }
    virtual LibraryManagerHost* Host() { return &window_; }
    virtual void Started() {}
    void TearDown() override { manager_.reset(); }

    void Song(const std::string& name, const std::string& tags) {
        dir_.Write("root/My Documents/" + name, tags);
    }
    // Creates the manager and waits for its first scan to finish.
    void Start() {
        LibraryManager::Options options;
        options.reader = &reader_;
        options.texts = &strings_;
        options.collationLocale = collationLocale_;
        auto media = [this] {
            auto control = std::make_unique<FakeMediaPlayerControl>();
            fake_ = control.get();
            return control;
        };
        manager_ = std::make_unique<LibraryManager>(Host(), settings_.get(), files_, clock_, media,
                                                    options);
        ASSERT_TRUE(manager_->IsReady());
        ASSERT_TRUE(manager_->Player()->CreatePlayer());
        manager_->StartUpdate();
        WaitIdle();
        Started();
    }
    void WaitIdle() {
        LibraryDatabase* db = manager_->Database();
        for (int i = 0; i < 1000; ++i) {
            if (db->IsIdle() && db->PendingWork() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "the library did not become idle";
    }
    std::vector<std::u16string> Keys() {
        std::vector<std::u16string> out;
        for (const auto& e : manager_->CurrentItems()->Snapshot()) out.push_back(e.key);
        return out;
    }
    std::vector<uint32_t> Flags() {
        std::vector<uint32_t> out;
        for (auto& e : manager_->CurrentItems()->Snapshot()) out.push_back(e.flags);
        return out;
    }
    // As the browser does: the list is shown (refreshed) before an item is chosen.
    bool Choose(int32_t index, int32_t viewIndex = 0) {
        manager_->CurrentItems();
        return manager_->Select(index, viewIndex);
    }
    int PlaylistLoads() {
        int n = 0;
        for (auto& c : fake_->Calls()) n += c.rfind("playlist", 0) == 0;
        return n;
    }

    TempDir dir_;
    Registry registry_;
    DeviceFileSystem files_;
    SystemClock clock_;
    FakeTagReader reader_{files_};
    WindowStandIn window_;
    std::unique_ptr<LanguageModule> module_;
    StringTable strings_;
    std::unique_ptr<SkinChoice> skins_ = std::make_unique<SkinChoice>(files_);
    SoundEffects sound_{std::make_unique<NoMixer>()};
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<LibraryManager> manager_;
    FakeMediaPlayerControl* fake_ = nullptr;
    std::string collationLocale_;  // the root order unless a test chooses one
};

}  // namespace melodeck::test
