/*
 * Loads a language module from JSON and answers lookups of its strings, menus and menu bars by
 * numeric id. FromFile reads the whole file and passes the text to FromJson, which parses it and
 * lets LanguageModuleReader check the document and fill the module's maps. The first error ends
 * the reading and the partly filled module is dropped, so callers get a complete module or null.
 * The lookups return pointers into those maps, or null when nothing matches, and MenuItemText
 * builds on Menu and MenuBar.
 */
#include "platform/resources/LanguageModule.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

using nlohmann::json;

// Builds a module from the parsed document; every failure names the place it found.
class LanguageModuleReader {
  public:
    explicit LanguageModuleReader(std::string* error) : error_(error) {}

    // Each top-level member is optional, and one that is absent leaves the module's field as
    // constructed. Unknown members are ignored.
    bool Read(const json& doc, LanguageModule* module) {
        if (!doc.is_object()) return Fail("the document is not an object");
        if (auto it = doc.find("language"); it != doc.end()) {
            uint32_t id = 0;
            // The id is a hex string: "0407" gives 0x0407. The range check comes before the
            // narrowing cast, which would cut 0x10407 down to 0x0407.
            if (!it->is_string() || !ParseId(it->get<std::string>(), 16, &id) || id > 0xFFFF)
                return Fail("\"language\" must be four hex digits");
            module->language_ = static_cast<uint16_t>(id);
        }
        if (auto it = doc.find("name"); it != doc.end()) {
            if (!it->is_string()) return Fail("\"name\" must be a string");
            module->name_ = text::FromUtf8(it->get<std::string>());
        }
        if (auto it = doc.find("strings"); it != doc.end()) {
            if (!it->is_object()) return Fail("\"strings\" must be an object");
            for (const auto& [key, value] : it->items()) {
                uint32_t id = 0;
                if (!ParseId(key, 10, &id)) return Fail("string id \"" + key + "\"");
                if (!value.is_string()) return Fail("string " + key + " is not a string");
                // Keys such as "7" and "07" are different in JSON but give the same id; the one
                // visited later replaces the other.
                module->strings_[id] = text::FromUtf8(value.get<std::string>());
            }
        }
        if (auto it = doc.find("menus"); it != doc.end()) {
            if (!it->is_object()) return Fail("\"menus\" must be an object");
            for (const auto& [key, value] : it->items()) {
                MenuResource menu;
                if (!ParseId(key, 10, &menu.id)) return Fail("menu id \"" + key + "\"");
                if (!value.is_array()) return Fail("menu " + key + " must be a list of popups");
                // The key text starts the path that nested errors extend, for example "menu 141
                // item 0 item 2 must be an object".
                if (!ReadItems(value, "menu " + key, &menu.submenus)) return false;
                module->menus_[menu.id] = std::move(menu);
            }
        }
        if (auto it = doc.find("menubars"); it != doc.end()) {
            if (!it->is_object()) return Fail("\"menubars\" must be an object");
            for (const auto& [key, value] : it->items()) {
                MenuBarResource bar;
                std::string where = "menu bar " + key;
                if (!ParseId(key, 10, &bar.id)) return Fail("menu bar id \"" + key + "\"");
                if (!value.is_object()) return Fail(where + " must be an object");
                if (!ReadSoftKey(value, "left", where, &bar.left) ||
                    !ReadSoftKey(value, "right", where, &bar.right))
                    return false;
                module->menuBars_[bar.id] = std::move(bar);
            }
        }
        return true;
    }

  private:
    // The whole string must be a number: "12a" in base 10 stops at the a and fails the end check,
    // a sign or a 0x prefix is refused, and 4294967296 does not fit and sets ec.
    static bool ParseId(const std::string& s, int base, uint32_t* out) {
        if (s.empty()) return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out, base);
        return ec == std::errc() && end == s.data() + s.size();
    }

    bool Fail(const std::string& message) {
        if (error_) *error_ = message;
        return false;
    }

    // A missing id is accepted and leaves *id as it was; ReadItems decides whether an item needs
    // one.
    bool ReadId(const json& item, const std::string& where, uint32_t* id) {
        auto it = item.find("id");
        if (it == item.end()) return true;
        // Negative and fractional numbers and strings are refused. The test reads 64 bits because
        // 4294967296 would turn into 0 as a uint32_t.
        if (!it->is_number_unsigned() || it->get<uint64_t>() > 0xFFFFFFFFu)
            return Fail(where + ": \"id\" must be a number");
        *id = it->get<uint32_t>();
        return true;
    }

    bool ReadText(const json& item, const std::string& where, std::u16string* out) {
        auto it = item.find("text");
        if (it == item.end() || !it->is_string()) return Fail(where + ": \"text\" missing");
        *out = text::FromUtf8(it->get<std::string>());
        return true;
    }

    bool ReadItems(const json& list, const std::string& where, std::vector<MenuItem>* out) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& node = list[i];
            std::string here = where + " item " + std::to_string(i);
            if (!node.is_object()) return Fail(here + " must be an object");
            MenuItem item;
            // value() throws when "separator" is present but not a boolean, which FromJson
            // catches. A separator's id and text are not looked at.
            if (node.value("separator", false)) {
                item.kind = MenuItem::Kind::Separator;
                out->push_back(std::move(item));
                continue;
            }
            if (!ReadId(node, here, &item.id) || !ReadText(node, here, &item.text)) return false;
            // The presence of "items" makes a popup, even with an empty list, and its id may be
            // missing. A command needs a nonzero id, since 0 counts as none here.
            if (auto it = node.find("items"); it != node.end()) {
                if (!it->is_array()) return Fail(here + ": \"items\" must be a list");
                item.kind = MenuItem::Kind::Popup;
                if (!ReadItems(*it, here, &item.items)) return false;
            } else if (item.id == 0) {
                return Fail(here + ": a command needs an id");
            }
            out->push_back(std::move(item));
        }
        return true;
    }

    bool ReadSoftKey(const json& bar, const char* side, const std::string& where, SoftKey* key) {
        std::string here = where + " " + side;
        auto it = bar.find(side);
        if (it == bar.end()) return true;  // no key on this side
        if (!it->is_object()) return Fail(here + " soft key must be an object");
        if (!ReadId(*it, here, &key->id) || !ReadText(*it, here, &key->text)) return false;
        if (auto items = it->find("items"); items != it->end()) {
            // Unlike a popup inside a menu, a soft key with "items" must list at least one;
            // without "items" it is a plain key.
            if (!items->is_array() || items->empty())
                return Fail(here + ": \"items\" must be a non-empty list");
            return ReadItems(*items, here, &key->items);
        }
        return true;
    }

    std::string* error_;
};

std::unique_ptr<LanguageModule> LanguageModule::FromJson(std::string_view source,
                                                         std::string* error) {
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    json doc = json::parse(source.begin(), source.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        if (error) *error = "not valid JSON";
        return nullptr;
    }
    auto module = std::make_unique<LanguageModule>();
    try {
        if (!LanguageModuleReader(error).Read(doc, module.get())) return nullptr;
    } catch (const json::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return module;
}

std::unique_ptr<LanguageModule> LanguageModule::FromFile(const DeviceFileSystem& files,
                                                         std::u16string_view devicePath,
                                                         std::string* error) {
    DeviceFile file = files.Open(devicePath, OpenMode::Read);
    if (!file) {
        if (error) *error = "cannot open " + text::ToUtf8(devicePath);
        return nullptr;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        int64_t n = file.Read(buffer, sizeof buffer);
        if (n < 0) {
            if (error) *error = "cannot read " + text::ToUtf8(devicePath);
            return nullptr;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // Kept apart from *error so the path can be put in front of the parser's message, and so a
    // null error needs no special case.
    std::string why;
    auto module = FromJson(bytes, &why);
    if (!module && error) *error = text::ToUtf8(devicePath) + ": " + why;
    return module;
}

const std::u16string* LanguageModule::String(uint32_t id) const {
    auto it = strings_.find(id);
    return it == strings_.end() ? nullptr : &it->second;
}

const MenuResource* LanguageModule::Menu(uint32_t id) const {
    auto it = menus_.find(id);
    return it == menus_.end() ? nullptr : &it->second;
}

const MenuBarResource* LanguageModule::MenuBar(uint32_t id) const {
    auto it = menuBars_.find(id);
    return it == menuBars_.end() ? nullptr : &it->second;
}

namespace {

// Searches depth-first in list order; the first command with the id wins. A popup with the same id
// is passed over, but its children are searched.
const std::u16string* FindCommand(const std::vector<MenuItem>& items, uint32_t commandId) {
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Separator) continue;
        if (item.id == commandId && item.kind == MenuItem::Kind::Command) return &item.text;
        if (const std::u16string* found = FindCommand(item.items, commandId)) return found;
    }
    return nullptr;
}

}  // namespace

// Tries menuId as a menu, then as a menu bar, then as the id of a soft key's popup. A step that
// lacks the command falls through to the next, so one number may name more than one of these. In a
// bar the left key goes before the right one.
const std::u16string* LanguageModule::MenuItemText(uint32_t menuId, uint32_t commandId) const {
    if (const MenuResource* menu = Menu(menuId)) {
        if (const std::u16string* found = FindCommand(menu->submenus, commandId)) return found;
    }
    if (const MenuBarResource* bar = MenuBar(menuId)) {
        for (const SoftKey* key : {&bar->left, &bar->right}) {
            if (!key->IsPopup() && key->id == commandId) return &key->text;
            if (const std::u16string* found = FindCommand(key->items, commandId)) return found;
        }
    }
    // A soft key's popup is addressed by its own id too ("menu 141" of menu bar 127).
    for (const auto& [id, bar] : menuBars_) {
        for (const SoftKey* key : {&bar.left, &bar.right}) {
            // The loop goes on after a popup without the command, since several bars may use the
            // same popup id.
            if (key->IsPopup() && key->id == menuId) {
                if (const std::u16string* found = FindCommand(key->items, commandId)) return found;
            }
        }
    }
    return nullptr;
}

}  // namespace melodeck
