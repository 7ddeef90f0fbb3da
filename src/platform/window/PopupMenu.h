#pragma once
// Popup and context menus: a mutable menu built from a menu resource of the language
// module, with check marks, radio items, graying and removal, and TrackPopupMenu, which
// shows one in the application's screen and runs its modal loop (Up/Down move, Enter
// or Right chooses or opens a submenu, Left/Back closes a submenu, Back outside a
// submenu or a tap outside cancels).
//
// Threads: UI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Geometry.h"
#include "platform/registry/MessageSink.h"
#include "platform/resources/LanguageModule.h"

namespace melodeck {

class WindowSystem;

class PopupMenu {
  public:
    struct Entry {
        MenuItem::Kind kind = MenuItem::Kind::Command;
        uint32_t id = 0;
        std::u16string text;
        bool checked = false;
        bool radio = false;  // drawn with a dot instead of a tick when checked
        bool grayed = false;
        std::unique_ptr<PopupMenu> submenu;  // popups only
    };

    PopupMenu() = default;
    explicit PopupMenu(const std::vector<MenuItem>& items);
    // Submenu `index` of a menu resource (empty when out of range).
    static PopupMenu FromResource(const MenuResource& resource, std::size_t index);
    PopupMenu(PopupMenu&&) = default;
    PopupMenu& operator=(PopupMenu&&) = default;

    // The operations by command id search submenus too; false when no item has the id.
    bool CheckItem(uint32_t id, bool checked);
    // Checks `id` as a radio item and clears the other items with ids first..last.
    bool CheckRadioItem(uint32_t first, uint32_t last, uint32_t id);
    bool EnableItem(uint32_t id, bool enabled);  // false = grayed
    bool RemoveItem(uint32_t id);                // commands and popups with that id
    bool RemoveAt(std::size_t position);         // an item of this level
    Entry* Find(uint32_t id);
    const Entry* Find(uint32_t id) const;
    bool IsChecked(uint32_t id) const;
    bool IsGrayed(uint32_t id) const;

    std::size_t Count() const { return entries_.size(); }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<Entry>& Entries() { return entries_; }

  private:
    std::vector<Entry> entries_;
};

// TrackPopupMenu flags.
inline constexpr uint32_t TPM_LEFTALIGN = 0x0000;
inline constexpr uint32_t TPM_RIGHTALIGN = 0x0008;
inline constexpr uint32_t TPM_TOPALIGN = 0x0000;
inline constexpr uint32_t TPM_BOTTOMALIGN = 0x0020;
inline constexpr uint32_t TPM_RETURNCMD = 0x0100;

// Shows `menu` at a screen point and waits for a choice. Returns the chosen command
// (0 when cancelled); unless TPM_RETURNCMD, the choice is also posted to `owner` as
// WM_COMMAND. Grayed items cannot be chosen.
uint32_t TrackPopupMenu(WindowSystem& system, const PopupMenu& menu, WindowHandle owner,
                        Point screen, uint32_t flags = 0);

}  // namespace melodeck
