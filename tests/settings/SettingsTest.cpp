/*
 * Checks loading and saving of the player's settings against a test registry, a temporary file
 * tree and a fake mixer. A test first seeds registry values, then builds a settings object through
 * the fixture, loads it with a module and reads the getters; some tests save and then look at the
 * raw registry or load again into a second object. The registry and files belong to the fixture
 * and outlive each settings object, which is what makes the round trips possible. Skin files must
 * exist before a load, because a load without a usable skin returns 0. Table-driven tests reuse
 * one registry for all their rows, so a row must overwrite or delete what the previous one left.
 */
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsFixture.h"
#include "platform/text/Text.h"
#include "settings/SkinChoice.h"
#include "settings/StringTable.h"
#include "settings/XmlSkinHolder.h"
#include "sound/SoundEffects.h"

namespace melodeck {
namespace {

using test::FakeMixer;

constexpr char16_t kConfig[] = u"\\Software\\Velmor\\Melodeck\\Config";

// Owns the collaborators that a Settings object takes by reference. Each Make replaces them, so a
// Settings from an earlier Make must not be used afterwards. A Settings held in a test body is
// destroyed before these members, which keeps its references valid until then.
class SettingsTest : public test::SettingsEnvironment {
  protected:
    // Settings with an inspectable skin holder, a fake mixer and a given screen.
    std::unique_ptr<Settings> Make(bool mixerAvailable = false, ScreenSize screen = {240, 320}) {
        auto skin = std::make_unique<XmlSkinHolder>(files_);
        // The raw pointer has to be taken before the move two lines below, since skin is null
        // after it. It lets tests read the parse count and the current path.
        skin_ = skin.get();
        strings_ = StringTable();  // no module from an earlier settings
        skins_ = std::make_unique<SkinChoice>(files_, std::move(skin));
        // The lambda copies screen, because the provider can be called after Make has returned and
        // its parameter is gone.
        skins_->SetScreenSizeProvider([screen] { return screen; });
        // The first mixer argument decides availability: with 1 IsSoundEffectAvailable reports
        // true, with 0 it reports false.
        sound_ = std::make_unique<SoundEffects>(
            std::make_unique<FakeMixer>(mixerAvailable ? 1 : 0, true));
        auto settings = std::make_unique<Settings>(registry_, files_, strings_, *skins_, *sound_);
        return settings;
    }

    // Shortcut for tests that seed the registry first and need one successful load. Seeding after
    // this call has no effect on the values already loaded.
    std::unique_ptr<Settings> Loaded(bool mixerAvailable = false) {
        WriteSkins();
        auto settings = Make(mixerAvailable);
        // LoadSettings returns nonzero on success. EXPECT is used because the ASSERT macros return
        // without a value and so do not compile in a function that returns a pointer.
        EXPECT_NE(settings->LoadSettings(module_.get()), 0);
        return settings;
    }

    // A failed ASSERT leaves only this helper, not the calling test, which then continues with the
    // failure recorded. The type of the value picks the overload and thereby the registry type, so
    // loop counters are cast to uint32_t.
    void SetConfig(std::u16string_view name, uint32_t value) {
        ASSERT_TRUE(reg().SetDword(RegRoot::LocalMachine, kConfig, name, value));
    }
    void SetConfig(std::u16string_view name, std::u16string_view value) {
        ASSERT_TRUE(reg().SetString(RegRoot::LocalMachine, kConfig, name, value));
    }
    // Tests presence only and accepts numbers and texts alike, as the browse path test needs for
    // its indexes and filters.
    bool HasConfig(std::u16string_view name) {
        RegValue v;
        return reg().QueryValue(RegRoot::LocalMachine, kConfig, name, &v);
    }
    uint32_t ConfigDword(std::u16string_view name) {
        // A start value that no test expects, so a query that leaves v untouched makes the
        // comparison fail instead of passing as 0.
        uint32_t v = 0xDEADBEEF;
        reg().QueryDword(RegRoot::LocalMachine, kConfig, name, &v);
        return v;
    }

    // Not owned, and replaced by each Make.
    XmlSkinHolder* skin_ = nullptr;
    std::unique_ptr<SkinChoice> skins_;
    std::unique_ptr<SoundEffects> sound_;
    StringTable strings_;
};

TEST_F(SettingsTest, EmptyRegistryGivesTheDefaults) {
    auto s = Loaded();
    EXPECT_EQ(s->PlayerMode(), 0);
    EXPECT_EQ(s->Volume(), 75);
    EXPECT_EQ(s->FastRate(), 50);
    EXPECT_EQ(s->ResumeDelay(), 2000);
    EXPECT_EQ(s->TimeMode(), 1);
    // Loaded() runs here without a mixer; with one, a stored mode above 1 can survive the load.
    EXPECT_EQ(s->DisplayMode(), 1);
    EXPECT_EQ(s->NowPlayingIndex(), 0);
    EXPECT_EQ(s->LoopMode(), 0);
    EXPECT_EQ(s->Shuffle(), 0);
    EXPECT_EQ(s->Mute(), 0);
    EXPECT_EQ(s->ReplayGain(), 2);  // album gain while an album plays in order
    EXPECT_EQ(s->DisableSetRingtone(), 0);
    EXPECT_EQ(s->ReverseRockerForVolume(), 0);
    BrowsePathState path;
    s->GetBrowsePath(&path);
    EXPECT_EQ(path, BrowsePathState{});
    s->GetPlayingSourcePath(&path);
    EXPECT_EQ(path, BrowsePathState{});
    EXPECT_EQ(s->PersonalFolder(), u"\\My Documents");
    EXPECT_EQ(s->ScanRoot(), u"\\My Documents");
    EXPECT_EQ(s->GetScanRule(), (ScanRule{u"\\My Documents", 1}));
    EXPECT_FALSE(s->HasMusicPortal());
    EXPECT_FALSE(s->IsAacSourceFilterPresent());
    EXPECT_FALSE(s->IsGpuFiltersEnabled());
    EXPECT_FALSE(skins_->IsLandscape());

    EXPECT_EQ(s->DataFolder(), u"\\Application Data\\Velmor\\Melodeck\\");
    EXPECT_EQ(s->PlaylistsFolder(), u"\\Application Data\\Velmor\\Melodeck\\playlists");
    EXPECT_EQ(s->DeviceCacheFile(), u"\\Application Data\\Velmor\\Melodeck\\device.cache");
    // Device paths are mapped below the "device" directory of the temporary tree, so this shows
    // that the load created the data folder on disk.
    EXPECT_TRUE(
        std::filesystem::is_directory(tmp_.path() / "device/Application Data/Velmor/Melodeck"));

    EXPECT_EQ(strings_.Text(200), u"Melodeck");
    EXPECT_EQ(strings_.module(), module_.get());
    EXPECT_TRUE(reg().KeyExists(RegRoot::LocalMachine, kConfig));  // created by the load
}

// The skins are written so that a load could succeed. A parse count of 0 and the absent key then
// show that the null check comes before any other work.
TEST_F(SettingsTest, NullModuleDoesNothing) {
    WriteSkins();
    auto s = Make();
    EXPECT_EQ(s->LoadSettings(nullptr), 0);
    EXPECT_FALSE(reg().KeyExists(RegRoot::LocalMachine, kConfig));
    EXPECT_EQ(skin_->ParseCount(), 0);
    EXPECT_EQ(strings_.Text(200), u"");
}

TEST_F(SettingsTest, MissingOrMalformedSkinFailsTheLoad) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"malformed", "<skin><rect x=\"a/b\"/></skin>"},
        {"utf-8 mark", "\xEF\xBB\xBF<skin/>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Clears the file of the previous row. On the first pass there may be none, and remove
        // then just returns false.
        std::filesystem::remove(tmp_.path() / "program/mm_skin.xml");
        // Tests the pointer, not the text: the "empty" row writes a file of zero bytes, while the
        // "missing" row writes none.
        if (c.bytes) tmp_.Write("program/mm_skin.xml", c.bytes);
        auto s = Make();
        EXPECT_EQ(s->LoadSettings(module_.get()), 0) << c.name;
        EXPECT_EQ(strings_.Text(200), u"") << c.name;  // the string table never got the module
        EXPECT_EQ(skin_->Current(), nullptr) << c.name;
    }
}

// Landscape needs a width greater than the height, so the square 240 by 240 screen still gets the
// portrait skin.
TEST_F(SettingsTest, SkinFollowsTheScreenShape) {
    struct Case {
        ScreenSize screen;
        const char16_t* skin;
        bool landscape;
    } cases[] = {
        {{240, 320}, u"\\Program Files\\Melodeck\\mm_skin.xml", false},
        {{240, 240}, u"\\Program Files\\Melodeck\\mm_skin.xml", false},
        {{320, 240}, u"\\Program Files\\Melodeck\\mmr_skin.xml", true},
    };
    WriteSkins();
    for (const auto& c : cases) {
        auto s = Make(false, c.screen);
        ASSERT_NE(s->LoadSettings(module_.get()), 0);
        EXPECT_EQ(skin_->CurrentPath(), c.skin);
        EXPECT_EQ(skins_->IsLandscape(), c.landscape);
    }
}

// SelectSkinForOrientation returns 0 when nothing changes and nonzero after a switch. The load
// parses one skin and the first turn parses the other, giving 2; turning back reuses the first, so
// the count stays at 2.
TEST_F(SettingsTest, TurningTheScreenSwitchesSkinsAndReusesTheLoadedOne) {
    auto s = Loaded();
    EXPECT_EQ(skin_->ParseCount(), 1);
    EXPECT_EQ(skins_->SelectSkinForOrientation(false), 0);  // already portrait
    EXPECT_NE(skins_->SelectSkinForOrientation(true), 0);
    EXPECT_TRUE(skins_->IsLandscape());
    EXPECT_EQ(skin_->CurrentPath(), u"\\Program Files\\Melodeck\\mmr_skin.xml");
    EXPECT_NE(skins_->SelectSkinForOrientation(false), 0);
    EXPECT_EQ(skin_->CurrentPath(), u"\\Program Files\\Melodeck\\mm_skin.xml");
    EXPECT_EQ(skin_->ParseCount(), 2);
}

// Depth limits the indexes but not the filters. With depth 3, levels 0 to 2 read back as 10 to 12
// and 20 to 22, levels 3 and 4 stay 0 although stored, and filters 3 and 8 are still read.
TEST_F(SettingsTest, BrowseDepthLimitsTheLevelsReadAndWritten) {
    SetConfig(u"browser_path_deep", 3u);
    for (int level = 0; level < 5; ++level) {
        SetConfig(text::U("content_index_" + std::to_string(level)), uint32_t(10 + level));
        SetConfig(text::U("content_viewindex_" + std::to_string(level)), uint32_t(20 + level));
    }
    SetConfig(u"content_filter_3", u"Artist");
    SetConfig(u"content_filter_8", u"\\My Documents\\a.m3u");
    auto s = Loaded();
    BrowsePathState path;
    s->GetBrowsePath(&path);
    EXPECT_EQ(path.depth, 3);
    for (int level = 0; level < BrowsePathState::kLevels; ++level) {
        EXPECT_EQ(path.index[level], level < 3 ? 10 + level : 0) << level;
        EXPECT_EQ(path.viewIndex[level], level < 3 ? 20 + level : 0) << level;
    }
    EXPECT_EQ(path.filter[3], u"Artist");
    EXPECT_EQ(path.filter[8], u"\\My Documents\\a.m3u");

    // A fresh registry shows exactly what a save of depth 3 writes.
    ASSERT_TRUE(reg().DeleteKey(RegRoot::LocalMachine, kConfig));
    // Level 3 lies just past the depth, so this value must not reach the registry; content_index_3
    // has to stay absent after the save.
    path.index[3] = 99;
    s->SetBrowsePath(path);
    s->SaveSettings();
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(HasConfig(text::U("content_index_" + std::to_string(level))), level < 3);
        EXPECT_EQ(HasConfig(text::U("content_viewindex_" + std::to_string(level))), level < 3);
    }
    // All nine filter columns are written for both paths, including the empty ones.
    for (int column = 0; column < 9; ++column) {
        EXPECT_TRUE(HasConfig(text::U("content_filter_" + std::to_string(column))));
        EXPECT_TRUE(HasConfig(text::U("content_titles_filter_" + std::to_string(column))));
    }
}

// The depth is kept within 0 to 9: 50 and 10 become 9, and 9 itself passes. 0xFFFFFFFF is -1 as a
// signed 32-bit number and ends up as 0, not 9.
TEST_F(SettingsTest, StoredDepthOutsideTheRecordIsClamped) {
    struct Case {
        uint32_t stored;
        int32_t depth;
    } cases[] = {{50, 9}, {10, 9}, {0xFFFFFFFF, 0}, {9, 9}};
    WriteSkins();
    for (const auto& c : cases) {
        SetConfig(u"browser_path_titles_deep", c.stored);
        auto s = Make();
        ASSERT_NE(s->LoadSettings(module_.get()), 0);
        BrowsePathState path;
        s->GetPlayingSourcePath(&path);
        EXPECT_EQ(path.depth, c.depth) << c.stored;
    }
}

// A stored display mode of 2 holds only while effects are both available and enabled; otherwise it
// drops to 1. With a mixer and no stored flag, effects count as enabled; without a mixer even a
// stored 1 reads as 0.
TEST_F(SettingsTest, DisplayModeNeedsSoundEffects) {
    struct Case {
        const char* name;
        bool available;
        int enabled;  // -1: no stored value
        int32_t expectEnabled;
        int32_t expectDisplay;
    } cases[] = {
        {"no mixer, effects stored on", false, 1, 0, 1},
        {"no mixer, nothing stored", false, -1, 0, 1},
        {"mixer, effects off", true, 0, 0, 1},
        {"mixer, nothing stored", true, -1, 1, 2},
        {"mixer, effects on", true, 1, 1, 2},
    };
    WriteSkins();
    for (const auto& c : cases) {
        // Without this, the "nothing stored" rows would see the flag of an earlier row. The result
        // is ignored because the key does not exist on the first pass.
        reg().DeleteKey(RegRoot::LocalMachine, kConfig);  // start each case empty
        SetConfig(u"music_player_display_mode", 2u);
        if (c.enabled >= 0) SetConfig(u"music_player_enable_sound_effect", uint32_t(c.enabled));
        auto s = Make(c.available);
        ASSERT_NE(s->LoadSettings(module_.get()), 0) << c.name;
        EXPECT_EQ(sound_->IsSoundEffectAvailable(), c.available) << c.name;
        EXPECT_EQ(s->SoundEffectEnabled(), c.expectEnabled) << c.name;
        EXPECT_EQ(s->DisplayMode(), c.expectDisplay) << c.name;
        s->SaveSettings();
        // The lowered mode is what gets saved, so in the rows without working effects the stored 2
        // is overwritten by 1.
        EXPECT_EQ(ConfigDword(u"music_player_display_mode"), uint32_t(c.expectDisplay)) << c.name;
    }
}

// An empty rule folder discards the stored type too: folder "" with type 3 yields the scan root
// with type 1, the same as no rule at all.
TEST_F(SettingsTest, ScanRuleFallsBackToTheScanRootWhenItsFolderIsEmpty) {
    struct Case {
        const char16_t* ruleFolder;
        uint32_t type;
        ScanRule expected;
    } cases[] = {
        {u"", 3, {u"\\Music", 1}},
        {u"\\My Documents\\Songs", 2, {u"\\My Documents\\Songs", 2}},
        {nullptr, 0, {u"\\Music", 1}},  // no rule stored at all
    };
    WriteSkins();
    for (const auto& c : cases) {
        reg().DeleteKey(RegRoot::LocalMachine, kConfig);  // start each case empty
        SetConfig(u"device_scan_path_path", u"\\Music");
        // Null must be skipped here, because a string view cannot be built from a null pointer.
        // The empty text of the first row is stored as a real value.
        if (c.ruleFolder) {
            SetConfig(u"device_scan_path_path_0", c.ruleFolder);
            SetConfig(u"device_scan_path_type_0", c.type);
        }
        auto s = Make();
        ASSERT_NE(s->LoadSettings(module_.get()), 0);
        EXPECT_EQ(s->ScanRoot(), u"\\Music");
        EXPECT_EQ(s->GetScanRule(), c.expected);
    }
}

TEST_F(SettingsTest, SavedValuesReadBackExceptTheDeepestLevel) {
    // The mixer is needed for display mode 3 to survive the second load.
    auto s = Loaded(true);
    s->SetPlayerMode(1);
    s->SetNowPlayingIndex(17);
    s->SetVolume(33);
    s->SetLoopMode(2);
    s->SetShuffle(1);
    s->SetMute(1);
    s->SetReplayGain(0);
    s->SetTimeMode(0);
    s->SetDisplayMode(3);
    s->SetScanRoot(u"\\Music");
    s->SetScanRule({u"\\Music\\Rock", 3});
    s->SetFastRate(8);     // not saved
    s->SetResumeDelay(5);  // not saved
    BrowsePathState current;
    current.depth = 2;
    // One entry more than the depth of 2, so the save keeps levels 0 and 1 and drops the 3.
    current.index = {1, 2, 3};
    current.viewIndex = {4, 5, 6};
    current.filter[1] = u"Album";
    BrowsePathState playing;
    playing.depth = 1;
    playing.index = {7, 8};
    playing.viewIndex = {9, 10};
    playing.filter[8] = u"\\Playlists\\x.asx";
    s->SetBrowsePath(current);
    s->SetPlayingSourcePath(playing);
    s->SaveSettings();

    // A second object over the same registry, so matching values can only have come through the
    // save. The skin files from Loaded() are still in place, and s must not be used from here on.
    auto r = Make(true);
    ASSERT_NE(r->LoadSettings(module_.get()), 0);
    EXPECT_EQ(r->PlayerMode(), 1);
    EXPECT_EQ(r->NowPlayingIndex(), 17);
    EXPECT_EQ(r->Volume(), 33);
    EXPECT_EQ(r->LoopMode(), 2);
    EXPECT_EQ(r->Shuffle(), 1);
    EXPECT_EQ(r->Mute(), 1);
    // The default is 2, so reading 0 shows that a stored zero is kept and not taken for a missing
    // value. TimeMode, with default 1, checks the same.
    EXPECT_EQ(r->ReplayGain(), 0);
    EXPECT_EQ(ConfigDword(u"music_player_replaygain"), 0u);
    EXPECT_EQ(r->TimeMode(), 0);
    EXPECT_EQ(r->DisplayMode(), 3);
    EXPECT_EQ(r->ScanRoot(), u"\\Music");
    EXPECT_EQ(r->GetScanRule(), (ScanRule{u"\\Music\\Rock", 3}));
    // The setters changed these to 8 and 5, but a save does not write them, so the new object is
    // back at its defaults.
    EXPECT_EQ(r->FastRate(), 50);
    EXPECT_EQ(r->ResumeDelay(), 2000);
    current.index[2] = current.viewIndex[2] = 0;  // the deepest level is not kept
    playing.index[1] = playing.viewIndex[1] = 0;
    BrowsePathState back;
    r->GetBrowsePath(&back);
    EXPECT_EQ(back, current);
    r->GetPlayingSourcePath(&back);
    EXPECT_EQ(back, playing);
    // The exact value names other tools rely on.
    EXPECT_EQ(ConfigDword(u"music_player_volumn"), 33u);
    EXPECT_EQ(ConfigDword(u"music_player_shuffe"), 1u);
    EXPECT_EQ(ConfigDword(u"browser_path_titles_deep"), 1u);
    EXPECT_EQ(ConfigDword(u"content_titles_viewindex_0"), 9u);
    EXPECT_FALSE(HasConfig(u"fast_rate"));
    EXPECT_FALSE(HasConfig(u"enbale_hopper_detect"));
}

// Values that a save leaves out are still honoured when present, and a value of the wrong registry
// type is treated as missing.
TEST_F(SettingsTest, ReadOnlyValuesAndWrongTypes) {
    SetConfig(u"fast_rate", 4u);
    // Feeds ResumeDelay. The name must stay spelled exactly like this, or the load would not find
    // it and keep 2000.
    SetConfig(u"enbale_hopper_detect", 500u);
    SetConfig(u"disable_set_ringtone", 1u);
    SetConfig(u"music_player_reverse_rocker_for_volume", 1u);
    SetConfig(u"music_player_volumn", u"90");  // a string where a number belongs
    SetConfig(u"device_scan_path_path", 7u);   // a number where a text belongs
    // This value lives one key above kConfig, so the SetConfig helpers cannot write it.
    ASSERT_TRUE(reg().SetString(RegRoot::LocalMachine, u"\\Software\\Velmor\\Melodeck",
                                u"Music_Portal", u"http://music.example/"));
    auto s = Loaded();
    EXPECT_EQ(s->FastRate(), 4);
    EXPECT_EQ(s->ResumeDelay(), 500);
    EXPECT_EQ(s->DisableSetRingtone(), 1);
    EXPECT_EQ(s->ReverseRockerForVolume(), 1);
    // The text "90" is not converted to a number; the default of 75 applies.
    EXPECT_EQ(s->Volume(), 75);
    EXPECT_EQ(s->ScanRoot(), u"\\My Documents");
    EXPECT_TRUE(s->HasMusicPortal());
    EXPECT_EQ(s->MusicPortal(), u"http://music.example/");
}

TEST_F(SettingsTest, PlatformFacts) {
    struct Case {
        const char16_t* filter;  // null: not registered
        uint32_t gpu;
        bool aac;
    } cases[] = {
        {u"{7682FF15-DFA8-4e71-AC1D-A9949F4DA936}", 1, true},
        {u"{7682FF15-DFA8-4E71-AC1D-A9949F4DA936}", 0, false},  // case-sensitive
        {nullptr, 2, false},
    };
    WriteSkins();
    for (const auto& c : cases) {
        // Deleting the parent key has to take the .aac key below it along, or the last row would
        // still find the filter of the row before.
        reg().DeleteKey(RegRoot::ClassesRoot, u"Media Type");
        if (c.filter) {
            ASSERT_TRUE(reg().SetString(RegRoot::ClassesRoot, u"Media Type\\Extensions\\.aac",
                                        u"Source Filter", c.filter));
        }
        ASSERT_TRUE(reg().SetDword(RegRoot::LocalMachine, u"SOFTWARE\\Velmor\\DirectShow",
                                   u"IsGPUFiltersEnable", c.gpu));
        auto s = Make();
        ASSERT_NE(s->LoadSettings(module_.get()), 0);
        EXPECT_EQ(s->IsAacSourceFilterPresent(), c.aac);
        // Any nonzero number enables the GPU filters, which is why the last row stores 2 instead
        // of 1.
        EXPECT_EQ(s->IsGpuFiltersEnabled(), c.gpu != 0);
    }
}

}  // namespace
}  // namespace melodeck
