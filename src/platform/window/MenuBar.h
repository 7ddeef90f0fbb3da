#pragma once
// The soft-key menu bar of a top-level window: a strip at the bottom of the screen with
// two soft keys from a menu bar resource of the language module. F1/F2 or a tap press
// a key: a command key sends (SendMessage) WM_COMMAND(id) to the owner, a popup key opens its menu
// above the key and sends the chosen command. The Back key (Escape) normally leaves
// the application (it is minimised); when overridden, it goes to the owner as
// WM_HOTKEY (sent; lParam = MakeLParam(modifiers, VK_ESCAPE), MOD_KEYUP on release).
//
// Threads: UI thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/canvas/Font.h"
#include "platform/resources/LanguageModule.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

class MenuBar final : public WindowProcedure {
  public:
    static constexpr int kHeight = 52;

    MenuBar(WindowSystem& system, WindowHandle owner, const MenuBarResource& resource);
    ~MenuBar() override;
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    bool IsValid() const { return window_ != 0; }
    WindowHandle Window() const { return window_; }
    WindowHandle Owner() const { return owner_; }
    uint32_t ResourceId() const { return resourceId_; }
    int Height() const { return kHeight; }

    // Soft keys: 0 left, 1 right.
    bool EnableSoftKey(int index, bool enable);
    bool IsSoftKeyEnabled(int index) const;
    bool ShowSoftKey(int index, bool show);
    bool IsSoftKeyShown(int index) const;
    bool SetSoftKeyText(int index, std::u16string_view text);
    std::u16string SoftKeyText(int index) const;
    // The menu of a popup key (null for a command key).
    PopupMenu* SoftKeyMenu(int index);
    // The menu of the popup key whose menu id this is, or null.
    PopupMenu* MenuById(uint32_t menuId);

    // On the items of both keys' menus (false when no item has the id).
    bool CheckMenuItem(uint32_t id, bool checked);
    bool CheckMenuRadioItem(uint32_t first, uint32_t last, uint32_t id);
    bool EnableMenuItem(uint32_t id, bool enabled);
    bool RemoveMenuItem(uint32_t id);
    // The text of a command of either key (or a key itself); empty when absent.
    std::u16string MenuItemText(uint32_t id) const;

    void OverrideBackKey(bool override);
    bool IsBackKeyOverridden() const { return backOverridden_; }

    // Presses a soft key as F1/F2 or a tap does; false when it is hidden or disabled.
    bool PressSoftKey(int index);
    // The window system hands F1/F2/Escape here first; true when the bar took the key.
    bool HandleKey(uint32_t virtualKey, bool down);

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  private:
    struct Key {
        uint32_t id = 0;
        std::u16string text;
        // Shared so that a menu being shown outlives a bar destroyed meanwhile.
        std::shared_ptr<PopupMenu> menu;
        bool enabled = true;
        bool shown = true;
    };
    void Paint();
    Rect KeyRect(int index) const;

    WindowSystem& system_;
    WindowHandle owner_;
    WindowHandle window_ = 0;
    uint32_t resourceId_;
    Key keys_[2];
    bool backOverridden_ = false;
    Font font_;
};

}  // namespace melodeck
