#pragma once
// The language resource module: every user-visible text and menu of the program, by
// number. One JSON file per language in the program folder's "lang" folder, named by
// the language id in four upper-case hex digits ("\Program Files\Melodeck\lang\0409.json"):
//
//   { "language": "0409", "name": "English (United States)",
//     "strings":  { "200": "Melodeck", ... },
//     "menus":    { "120": [ { "text": "Songs", "items": [ { "id": 2010, "text": "New playlist" },
//                                                          { "separator": true },
//                                                          { "text": "More", "items": [...] } ] } ]
//                                                          },
//     "menubars": { "121": { "left":  { "id": 149, "text": "Library" },
//                            "right": { "id": 140, "text": "Menu", "items": [ ... ] } } } }
//
// A menu is a list of top-level popups (submenu 0, 1, ... in order); an item is a command
// (id and text), a separator, or a popup (text and items, optionally an id). A menu bar
// has up to two soft keys (a missing one has id 0 and no text); a soft key is a command, or a popup
// menu (its id names the menu, as "menu 141" of a menu bar does) with items. Texts are UTF-8 in the
// file.
//
// Threads: a loaded module is immutable; any thread may read it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class DeviceFileSystem;

struct MenuItem {
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    uint32_t id = 0;  // the command id (a popup may carry one too; 0 = none)
    std::u16string text;
    std::vector<MenuItem> items;  // popup only
};

// A menu resource: its top-level popups (submenus), addressed by position.
struct MenuResource {
    uint32_t id = 0;
    std::vector<MenuItem> submenus;
};

struct SoftKey {
    uint32_t id = 0;  // command id, or the id of the popup menu
    std::u16string text;
    std::vector<MenuItem> items;  // non-empty: the key opens this menu
    bool IsPopup() const { return !items.empty(); }
};

struct MenuBarResource {
    uint32_t id = 0;
    SoftKey left;
    SoftKey right;
};

class LanguageModule {
  public:
    // Parses the JSON text of a module. Null with *error on malformed input (a message
    // naming the place); a module without strings or menus is valid.
    static std::unique_ptr<LanguageModule> FromJson(std::string_view json, std::string* error);
    // Reads a module file through the device file system (a device path).
    static std::unique_ptr<LanguageModule> FromFile(const DeviceFileSystem& files,
                                                    std::u16string_view devicePath,
                                                    std::string* error);

    uint16_t language() const { return language_; }
    const std::u16string& name() const { return name_; }

    // The text of a string id; null when the module has no such string.
    const std::u16string* String(uint32_t id) const;
    const MenuResource* Menu(uint32_t id) const;
    const MenuBarResource* MenuBar(uint32_t id) const;
    // The text of the first command with this id in a menu resource (searched through
    // its submenus) or in a menu bar's soft keys and their menus; null when absent.
    const std::u16string* MenuItemText(uint32_t menuId, uint32_t commandId) const;

    const std::map<uint32_t, std::u16string>& strings() const { return strings_; }
    const std::map<uint32_t, MenuResource>& menus() const { return menus_; }
    const std::map<uint32_t, MenuBarResource>& menuBars() const { return menuBars_; }

  private:
    friend class LanguageModuleReader;
    uint16_t language_ = 0;
    std::u16string name_;
    std::map<uint32_t, std::u16string> strings_;
    std::map<uint32_t, MenuResource> menus_;
    std::map<uint32_t, MenuBarResource> menuBars_;
};

}  // namespace melodeck
