/*
 * Checks the JSON modules that hold the program's texts, menus and menu bars, and how one is
 * picked for a locale. Some tests parse JSON given inline; others go through a DeviceFileSystem
 * whose mount leads the program's device path to a temporary folder or to the assets folder. The
 * shipped English module is checked against the ids listed here, and translations are compared
 * with it entry by entry. The last tests follow a locale name to a language id, a module path and
 * the module loaded, with English as the fallback.
 */
#include "platform/resources/LanguageModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "platform/resources/LanguageChoice.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Reads the module byte for byte. A file that cannot be opened gives an empty string, which
// FromJson refuses.
std::string ShippedModule() {
    std::ifstream in(std::string(MELODECK_ASSETS_DIR) + "/lang/0409.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own program folder with a copy of the English module, so a test may add,
// break or remove modules without touching the assets.
class LanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DeviceLayoutOptions options;
        options.deviceRoot = tmp_.str() + "/device";
        options.cardsDirs = {tmp_.str() + "/cards"};
        options.mounts = {{u"\\Program Files\\Melodeck", tmp_.str() + "/program"}};
        options.configFile = tmp_.Write("device.conf", "").string();  // no user config
        // The mounted folder has to exist before Configure, which reports a missing one and
        // returns false.
        std::filesystem::create_directories(tmp_.path() / "program/lang");
        std::filesystem::create_directories(tmp_.path() / "cards");
        std::string error;
        ASSERT_TRUE(files_.Configure(options, &error)) << error;
        tmp_.Write("program/lang/0409.json", ShippedModule());
    }
    test::TempDir tmp_;
    DeviceFileSystem files_;
};

TEST(LanguageModule, RejectsMalformedModules) {
    // Each case breaks one rule: no JSON at all, no object at the top, a string id that is no
    // number, a string that is no text, a language that is no hex number, a menu that is no list,
    // an item with a text but no id, a popup without a text, a negative id, and an empty list of
    // items.
    const char* cases[] = {
        "",
        "[]",
        "{\"strings\": {\"x\": \"a\"}}",
        "{\"strings\": {\"1\": 5}}",
        "{\"language\": \"zz\"}",
        "{\"menus\": {\"120\": {}}}",
        "{\"menus\": {\"120\": [{\"text\": \"a\", \"items\": [{\"text\": \"no id\"}]}]}}",
        "{\"menus\": {\"120\": [{\"items\": []}]}}",
        "{\"menubars\": {\"121\": {\"left\": {\"id\": -1, \"text\": \"x\"}}}}",
        "{\"menubars\": {\"121\": {\"left\": {\"id\": 1, \"text\": \"x\", \"items\": []}}}}",
    };
    for (const char* json : cases) {
        std::string error;
        EXPECT_EQ(LanguageModule::FromJson(json, &error), nullptr) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

TEST(LanguageModule, MenusAndMenuBars) {
    std::string error;
    auto m = LanguageModule::FromJson(R"({
        "language": "0407", "name": "Deutsch",
        "strings": {"200": "Melodeck", "5": "f\u00fcnf"},
        "menus": {"120": [{"text": "A", "items": [{"id": 7, "text": "Sieben"},
                                                  {"separator": true},
                                                  {"text": "Mehr", "items": [{"id": 8, "text": "Acht"}]}]}]},
        "menubars": {"127": {"left": {"id": 140, "text": "Sichern"},
                             "right": {"id": 141, "text": "Men\u00fc",
                                       "items": [{"id": 2008, "text": "Neu"}]}},
                     "122": {"left": {"id": 1, "text": "OK"}}}})",
                                      &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->language(), 0x0407);
    EXPECT_EQ(m->name(), u"Deutsch");
    EXPECT_EQ(*m->String(5), u"f\u00FCnf");
    // A missing id gives null, not an empty string, so callers can tell the two apart.
    EXPECT_EQ(m->String(6), nullptr);
    const MenuResource* menu = m->Menu(120);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->submenus.size(), 1u);
    const auto& items = menu->submenus[0].items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(items[2].kind, MenuItem::Kind::Popup);
    // The search goes down into popups: 8 lies inside Mehr, one level below the submenu.
    EXPECT_EQ(*m->MenuItemText(120, 8), u"Acht");
    EXPECT_EQ(*m->MenuItemText(127, 140), u"Sichern");
    EXPECT_EQ(*m->MenuItemText(141, 2008), u"Neu");  // the soft key's menu by its own id
    // 140 exists, but in menu bar 127; the search stays within the menu asked for.
    EXPECT_EQ(m->MenuItemText(120, 140), nullptr);
    const MenuBarResource* bar = m->MenuBar(122);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->right.id, 0u);  // no right soft key
    EXPECT_TRUE(m->MenuBar(127)->right.IsPopup());
}

// Every id that the program's screens ask the module for.
TEST_F(LanguageTest, EnglishModuleHasEveryTextAndMenuTheProgramUses) {
    std::string error;
    auto m =
        LanguageModule::FromFile(files_, u"\\Program Files\\Melodeck\\lang\\0409.json", &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->language(), 0x0409);

    const uint32_t stringIds[] = {200,  201,  208,  213,  214,  215,  216,  225,  226,  227,  228,
                                  229,  230,  231,  232,  234,  235,  239,  240,  241,  242,  244,
                                  245,  246,  250,  301,  302,  303,  304,  305,  306,  307,  308,
                                  309,  310,  311,  312,  313,  314,  316,  5200, 5201, 5202, 5203,
                                  5204, 5205, 5206, 5207, 5208, 5209, 5210, 5211, 330};
    for (uint32_t id : stringIds) {
        const std::u16string* s = m->String(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_FALSE(s->empty()) << id;
        EXPECT_LE(s->size(), 129u) << id;  // fits a string-table buffer
    }
    for (const auto& [id, s] : m->strings()) EXPECT_FALSE(s.empty()) << id;
    // 316 is formatted with 226 as its only argument.
    const std::u16string& conflict = *m->String(316);
    // The first and the last %s are the same one, so it occurs at most once; the next check rules
    // out that it is missing.
    EXPECT_EQ(conflict.find(u"%s"), conflict.rfind(u"%s"));
    EXPECT_NE(conflict.find(u"%s"), std::u16string::npos);
    // The first percent sign must be that of the %s. Another conversion before it would take the
    // only argument.
    EXPECT_EQ(conflict.find(u'%'), conflict.find(u"%s"));
    // The two ringtone options lose their first four characters outside "SmartPhone".
    EXPECT_GT(m->String(301)->size(), 4u);
    EXPECT_GT(m->String(302)->size(), 4u);

    // Menus, menu bars and the popup of a soft key share one lookup, so one table covers all
    // three. Bar 127 has 140 on its left key and the rest in its right popup; 141 is that popup
    // under its own id, so its commands are those of 127 without 140.
    struct MenuCase {
        uint32_t menu;
        std::vector<uint32_t> commands;
    } menus[] = {
        {121,
         {143, 2019, 2020, 2021, 2023, 2024, 2026, 2027, 2028, 2029, 2030, 2031, 5281, 5282, 5283}},
        {122, {1}},
        {123, {149, 142, 2027}},
        {124, {145, 143}},
        {125, {1, 2}},
        {126, {146, 149, 2010, 2011, 2012, 2014}},
        {127, {140, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2011}},
        {141, {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2011}},
        {128, {149}},
        {130, {151}},
        {131, {146, 149, 142, 2027}},
        {132, {1, 2, 2000, 2001, 2002}},
        {5101, {1, 2}},
        {120, {2010, 2012, 2027, 2011, 2006, 2015, 2016, 2017}},
    };
    for (const auto& c : menus) {
        for (uint32_t command : c.commands) {
            const std::u16string* text = m->MenuItemText(c.menu, command);
            ASSERT_NE(text, nullptr) << "menu " << c.menu << " command " << command;
            EXPECT_FALSE(text->empty()) << "menu " << c.menu << " command " << command;
        }
    }
    EXPECT_TRUE(m->MenuBar(127)->right.IsPopup());
    EXPECT_EQ(m->MenuBar(127)->right.id, 141u);

    // The browser's context menus by position: 4 song lists, 5 playlists, 6 editor rows.
    const MenuResource* context = m->Menu(120);
    ASSERT_NE(context, nullptr);
    ASSERT_GE(context->submenus.size(), 7u);
    // Looks at the direct items only. The display-mode check below relies on this: finding both
    // 2029 and 2030 means that they sit in the same popup, not in nested ones.
    auto has = [](const MenuItem& popup, uint32_t id) {
        for (const MenuItem& item : popup.items) {
            if (item.id == id) return true;
        }
        return false;
    };
    EXPECT_TRUE(has(context->submenus[4], 2027));
    EXPECT_TRUE(has(context->submenus[5], 2011) && has(context->submenus[5], 2012));
    EXPECT_TRUE(has(context->submenus[6], 2006));
    // The player's display-mode commands share one submenu, which the player removes.
    const MenuBarResource* player = m->MenuBar(121);
    bool displaySubmenu = false;
    for (const MenuItem& item : player->right.items) {
        if (item.kind == MenuItem::Kind::Popup && has(item, 2029) && has(item, 2030))
            displaySubmenu = true;
    }
    EXPECT_TRUE(displaySubmenu);
    // Every command item anywhere has a text.
    std::function<void(const std::vector<MenuItem>&)> check = [&](const auto& items) {
        // Held in a std::function so that it can call itself by name; it follows popups to any
        // depth and ends where a list is empty. Separators have no text and are skipped.
        for (const MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Separator) continue;
            EXPECT_FALSE(item.text.empty()) << item.id;
            check(item.items);
        }
    };
    for (const auto& [id, menu] : m->menus()) {
        for (const MenuItem& popup : menu.submenus) check(popup.items);
    }
    for (const auto& [id, bar] : m->menuBars()) {
        // A bar must have a left key, while the right one may be absent, so its text is not
        // demanded.
        EXPECT_FALSE(bar.left.text.empty()) << id;
        check(bar.left.items);
        check(bar.right.items);
    }
}

// The printf conversions of a text in order ("%d", "%s", "%%"), which a translation keeps.
std::vector<std::u16string> Conversions(const std::u16string& text) {
    std::vector<std::u16string> found;
    for (std::size_t at = text.find(u'%'); at != std::u16string::npos; at = text.find(u'%', at)) {
        // Skips flags, width, precision and length, so end is the conversion letter. In "%-3d of
        // %s" the first sign is at 0 and the letter at 3, giving "%-3d"; the search goes on at 4
        // and finds "%s". A space counts as a flag, so "50% off" yields "% o".
        const std::size_t end = text.find_first_not_of(u"-+ #0123456789.*lhLqjzt", at + 1);
        // A percent sign with no letter after it is no conversion and ends the search.
        if (end == std::u16string::npos) break;
        found.push_back(text.substr(at, end - at + 1));
        // Going on after the letter keeps "%%" whole: its second sign is not taken for the start
        // of another conversion.
        at = end + 1;
    }
    return found;
}

// Two menus of the same shape: the same commands, separators and popups in the same places.
void ExpectSameShape(const std::vector<MenuItem>& english, const std::vector<MenuItem>& other,
                     const std::string& where) {
    // Guards other[i] below. The ASSERT leaves only this call, so the caller goes on with the next
    // item.
    ASSERT_EQ(other.size(), english.size()) << where;
    for (std::size_t i = 0; i < english.size(); ++i) {
        const std::string at = where + " item " + std::to_string(i);
        EXPECT_EQ(other[i].kind, english[i].kind) << at;
        EXPECT_EQ(other[i].id, english[i].id) << at;
        if (english[i].kind != MenuItem::Kind::Separator) {
            EXPECT_FALSE(other[i].text.empty()) << at;
        }
        ExpectSameShape(english[i].items, other[i].items, at);
    }
}

// Every translation that ships has every text, menu and menu bar of the English module,
// with the same conversions and the same menu shapes.
TEST(LanguageModule, TranslationsHaveEverythingTheEnglishModuleHas) {
    DeviceFileSystem files;
    test::TempDir tmp;
    DeviceLayoutOptions options;
    options.deviceRoot = tmp.str() + "/device";
    options.cardsDirs = {tmp.str() + "/cards"};
    // The assets folder itself is mounted, so the modules read are the ones in the assets, not
    // copies; 0x0409 leads to lang/0409.json in it.
    options.mounts = {{u"\\Program Files\\Melodeck", MELODECK_ASSETS_DIR}};
    options.configFile = tmp.Write("device.conf", "").string();
    std::string error;
    ASSERT_TRUE(files.Configure(options, &error)) << error;
    const std::u16string folder = u"\\Program Files\\Melodeck";
    auto english = LanguageModule::FromFile(files, LanguageModulePath(folder, 0x0409), &error);
    ASSERT_NE(english, nullptr) << error;

    struct Translation {
        uint16_t language;
        const char* locale;  // that chooses it
    } translations[] = {{0x0407, "de_DE.UTF-8"}};
    for (const auto& [language, locale] : translations) {
        SCOPED_TRACE(locale);
        auto module = LanguageModule::FromFile(files, LanguageModulePath(folder, language), &error);
        ASSERT_NE(module, nullptr) << error;
        EXPECT_EQ(module->language(), language);
        EXPECT_EQ(ChooseLanguage(files, locale, folder), language);

        // Equal counts, together with every English id being found below, leave no room for ids
        // that only the translation has.
        EXPECT_EQ(module->strings().size(), english->strings().size());
        for (const auto& [id, text] : english->strings()) {
            const std::u16string* translated = module->String(id);
            // Noted without stopping, so one run names all the missing ids.
            if (!translated) {
                ADD_FAILURE() << "no string " << id;
                continue;
            }
            EXPECT_FALSE(translated->empty()) << "string " << id;
            EXPECT_LE(translated->size(), 129u) << "string " << id;
            // Compared in order, because the arguments are passed by position: a text with "%s"
            // and "%d" swapped would read each as the other's type.
            EXPECT_EQ(Conversions(*translated), Conversions(text)) << "string " << id;
        }
        // The ringtone options' "(1) " and "(2) " are cut off where no digit picks them.
        for (uint32_t id : {301u, 302u}) {
            const std::u16string* option = module->String(id);
            EXPECT_TRUE(option && option->substr(0, 4) == english->String(id)->substr(0, 4)) << id;
        }

        EXPECT_EQ(module->menus().size(), english->menus().size());
        for (const auto& [id, menu] : english->menus()) {
            const MenuResource* translated = module->Menu(id);
            if (!translated) {
                ADD_FAILURE() << "no menu " << id;
                continue;
            }
            ASSERT_EQ(translated->submenus.size(), menu.submenus.size()) << "menu " << id;
            for (std::size_t i = 0; i < menu.submenus.size(); ++i) {
                EXPECT_FALSE(translated->submenus[i].text.empty());
                ExpectSameShape(menu.submenus[i].items, translated->submenus[i].items,
                                "menu " + std::to_string(id) + " submenu " + std::to_string(i));
            }
        }
        EXPECT_EQ(module->menuBars().size(), english->menuBars().size());
        for (const auto& [id, bar] : english->menuBars()) {
            const MenuBarResource* translated = module->MenuBar(id);
            if (!translated) {
                ADD_FAILURE() << "no menu bar " << id;
                continue;
            }
            const std::pair<const SoftKey*, const SoftKey*> keys[] = {
                {&bar.left, &translated->left}, {&bar.right, &translated->right}};
            for (const auto& [key, other] : keys) {
                const std::string where = "menu bar " + std::to_string(id) + " key " +
                                          std::to_string(key == &bar.left ? 0 : 1);
                EXPECT_EQ(other->id, key->id) << where;
                // A bar without a right key has no text there, so both texts must be empty or both
                // filled.
                EXPECT_EQ(other->text.empty(), key->text.empty()) << where;
                ExpectSameShape(key->items, other->items, where);
            }
        }
    }
}

TEST(LanguageChoice, LocaleNamesToLanguageIds) {
    // The part from the dot or the at sign on is ignored and a hyphen counts as an underscore. A
    // known region picks its own id, as de_AT gives 0x0C07; an unknown one falls back to the
    // language, as de_XX gives 0x0407. Without a known language there is no id.
    struct Case {
        const char* locale;
        int id;  // -1: none
    } cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"de_AT.UTF-8@euro", 0x0C07},
        {"de", 0x0407},
        {"en_US.UTF-8", 0x0409},
        {"en_GB", 0x0809},
        {"pt_BR.utf8", 0x0416},
        {"fr-CA", 0x0C0C},
        {"zh_TW.UTF-8", 0x0404},
        {"de_XX", 0x0407},
        {"C", -1},
        {"POSIX", -1},
        {"C.UTF-8", -1},
        {"", -1},
        {"xx_YY", -1},
    };
    for (const auto& c : cases) {
        auto id = LanguageIdFromLocale(c.locale);
        EXPECT_EQ(id ? int(*id) : -1, c.id) << c.locale;
    }
    EXPECT_EQ(LanguageModulePath(u"\\Program Files\\Melodeck", 0x0C07),
              u"\\Program Files\\Melodeck\\lang\\0C07.json");
}

TEST_F(LanguageTest, ChoosesAnExistingModuleAndFallsBackToEnglish) {
    tmp_.Write("program/lang/0407.json", R"({"language": "0407", "strings": {"200": "Melodeck"}})");
    const std::u16string folder = u"\\Program Files\\Melodeck";
    // Only 0407 and 0409 exist here. de_AT stands for 0x0C07, which has no file, so the plain
    // German module is taken; French has none at all and gets English, as do names without a
    // language.
    struct Case {
        const char* locale;
        uint16_t chosen;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407}, {"de_AT.UTF-8", 0x0407}, {"de_CH", 0x0407},
        {"fr_FR.UTF-8", 0x0409}, {"C", 0x0409},           {"", 0x0409},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLanguage(files_, c.locale, folder), c.chosen) << c.locale;

    // LC_ALL and LC_MESSAGES outrank LANG, so values from the shell that runs the test must go
    // first.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    std::string error;
    auto m = LoadLanguageModule(files_, folder, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->language(), 0x0407);

    // The file still exists, so German is chosen as before; it fails only when it is parsed, and
    // the loader then has to try English.
    tmp_.Write("program/lang/0407.json", "{ broken");
    ::testing::internal::CaptureStderr();
    m = LoadLanguageModule(files_, folder, &error);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");  // says why it fell back
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->language(), 0x0409);

    setenv("LANG", "sv_SE.UTF-8", 1);
    std::filesystem::remove(tmp_.path() / "program/lang/0409.json");
    EXPECT_EQ(LoadLanguageModule(files_, folder, &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The environment belongs to the whole process; later tests must not find this value.
    unsetenv("LANG");
}

}  // namespace
}  // namespace melodeck
