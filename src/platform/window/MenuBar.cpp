/*
 * Turns presses of two soft keys into commands or popup menus for the owner window. The
 * constructor copies the resource into keys_; the bar's window and its registration with the
 * window system follow only if the owner exists. F1 and F2 through HandleKey and taps through
 * WindowProc both end in PressSoftKey, so hidden and disabled keys are refused in one place. Calls
 * on menu items go to the popup menus of both keys, while changes to a key itself repaint the bar.
 */
#include "platform/window/MenuBar.h"

namespace melodeck {
namespace {

constexpr int kPadding = 12;

}  // namespace

MenuBar::MenuBar(WindowSystem& system, WindowHandle owner, const MenuBarResource& resource)
    : system_(system), owner_(owner), resourceId_(resource.id) {
    const SoftKey* keys[2] = {&resource.left, &resource.right};
    for (int i = 0; i < 2; ++i) {
        keys_[i].id = keys[i]->id;
        keys_[i].text = keys[i]->text;
        if (keys[i]->IsPopup()) keys_[i].menu = std::make_shared<PopupMenu>(keys[i]->items);
        // A key with neither text nor id starts hidden, so it is not drawn and cannot be pressed
        // until ShowSoftKey turns it on.
        keys_[i].shown = !keys[i]->text.empty() || keys[i]->id != 0;
    }
    Font::Create({system.Theme().face, 24, 700, 0}, &font_);
    // Without an owner the keys are filled in but window_ stays 0, which IsValid reports as false.
    if (!system.IsWindow(owner)) return;
    Size screen = system.ScreenSize();
    WindowCreateInfo info;
    info.className = u"menu_worker";
    info.style = WS_POPUP | WS_VISIBLE;
    // A tap on the bar must not activate it, so that the owner stays the active window.
    info.exStyle = WS_EX_NOACTIVATE;
    info.x = 0;
    info.y = screen.height - kHeight;
    info.width = screen.width;
    info.height = kHeight;
    info.parent = owner;
    info.procedure = this;
    window_ = system.CreateWindow(info);
    if (window_ != 0) system.SetMenuBar(owner, this);
}

MenuBar::~MenuBar() {
    // Another bar may have been set for the owner in the meantime; that one must stay registered.
    if (system_.GetMenuBar(owner_) == this) system_.SetMenuBar(owner_, nullptr);
    if (window_ != 0) system_.DestroyWindow(window_);
}

bool MenuBar::EnableSoftKey(int index, bool enable) {
    if (index < 0 || index > 1) return false;
    keys_[index].enabled = enable;
    system_.InvalidateRect(window_);
    return true;
}

bool MenuBar::IsSoftKeyEnabled(int index) const {
    return index >= 0 && index <= 1 && keys_[index].enabled;
}

bool MenuBar::ShowSoftKey(int index, bool show) {
    if (index < 0 || index > 1) return false;
    keys_[index].shown = show;
    system_.InvalidateRect(window_);
    return true;
}

bool MenuBar::IsSoftKeyShown(int index) const {
    return index >= 0 && index <= 1 && keys_[index].shown;
}

bool MenuBar::SetSoftKeyText(int index, std::u16string_view text) {
    if (index < 0 || index > 1) return false;
    keys_[index].text = std::u16string(text);
    system_.InvalidateRect(window_);
    return true;
}

std::u16string MenuBar::SoftKeyText(int index) const {
    return index >= 0 && index <= 1 ? keys_[index].text : std::u16string();
}

// The returned pointer is borrowed: keys_ shares ownership of the menu, so callers should not keep
// it beyond the bar's life.
PopupMenu* MenuBar::SoftKeyMenu(int index) {
    return index >= 0 && index <= 1 ? keys_[index].menu.get() : nullptr;
}

PopupMenu* MenuBar::MenuById(uint32_t menuId) {
    for (Key& key : keys_) {
        if (key.menu && key.id == menuId) return key.menu.get();
    }
    return nullptr;
}

bool MenuBar::CheckMenuItem(uint32_t id, bool checked) {
    bool found = false;
    for (Key& key : keys_) {
        // The menu call stands left of || so that it runs even when the other menu already had the
        // id; swapped, the second menu would be left unchanged. The radio, enable and remove calls
        // below depend on the same order.
        if (key.menu) found = key.menu->CheckItem(id, checked) || found;
    }
    return found;
}

bool MenuBar::CheckMenuRadioItem(uint32_t first, uint32_t last, uint32_t id) {
    bool found = false;
    for (Key& key : keys_) {
        if (key.menu) found = key.menu->CheckRadioItem(first, last, id) || found;
    }
    return found;
}

bool MenuBar::EnableMenuItem(uint32_t id, bool enabled) {
    bool found = false;
    for (Key& key : keys_) {
        if (key.menu) {
            // An unset id is 0, so 0 must not match. A popup key is not matched by its own id
            // here, only its items are.
            found = key.menu->EnableItem(id, enabled) || found;
        } else if (key.id == id && id != 0) {
            // A command key is an item of the bar itself.
            key.enabled = enabled;
            system_.InvalidateRect(window_);
            found = true;
        }
    }
    return found;
}

bool MenuBar::RemoveMenuItem(uint32_t id) {
    bool found = false;
    for (Key& key : keys_) {
        if (key.menu) found = key.menu->RemoveItem(id) || found;
    }
    return found;
}

std::u16string MenuBar::MenuItemText(uint32_t id) const {
    for (const Key& key : keys_) {
        // Unlike EnableMenuItem, this also matches a popup key by its own id. The left key and its
        // items come before the right key, so the first match wins for a duplicate id.
        if (key.id == id && id != 0) return key.text;
        if (key.menu) {
            if (const PopupMenu::Entry* e = key.menu->Find(id)) return e->text;
        }
    }
    return {};
}

void MenuBar::OverrideBackKey(bool override) {
    backOverridden_ = override;
}

// True means that the press was accepted, not that a command was chosen: a popup closed without a
// choice also gives true.
bool MenuBar::PressSoftKey(int index) {
    if (index < 0 || index > 1 || !keys_[index].shown || !keys_[index].enabled) return false;
    Key& key = keys_[index];
    if (!key.menu) {
        // Sent, not posted: input queued behind the key must see its effect.
        system_.SendMessage(owner_, WM_COMMAND, MakeWParam(static_cast<uint16_t>(key.id), 0), 0);
        return true;
    }
    Rect bar = system_.GetWindowRect(window_);
    // The anchor is the bar's top corner on the key's side; with bottom alignment the menu ends
    // there and extends upward, clear of the bar.
    Point at = index == 0 ? Point{bar.left, bar.top} : Point{bar.right, bar.top};
    // The menu's loop may run handlers that destroy this bar: nothing of it is used
    // after the loop but these copies.
    std::shared_ptr<PopupMenu> menu = key.menu;
    WindowSystem& system = system_;
    WindowHandle owner = owner_;
    TrackPopupMenu(system, *menu, owner, at,
                   TPM_BOTTOMALIGN | (index == 0 ? TPM_LEFTALIGN : TPM_RIGHTALIGN));
    return true;
}

bool MenuBar::HandleKey(uint32_t virtualKey, bool down) {
    switch (virtualKey) {
        case VK_F1:
        case VK_F2:
            // Press and release are both claimed, even for a hidden or disabled key, but only the
            // press acts; otherwise one stroke would trigger the key twice.
            if (down) PressSoftKey(virtualKey == VK_F1 ? 0 : 1);
            return true;
        case VK_ESCAPE:
            if (backOverridden_) {
                // The modifier goes in the low word and the key in the high one: a release packs
                // 0x1000 and 0x1B into 0x001B1000, a press gives 0x001B0000.
                system_.SendMessage(owner_, WM_HOTKEY, 0,
                                    MakeLParam(down ? 0 : static_cast<int>(MOD_KEYUP), VK_ESCAPE));
            } else if (down) {
                // The shell's Back: the application goes to the background.
                system_.ShowWindow(owner_, SW_MINIMIZE);
            }
            return true;
        default:
            return false;
    }
}

Rect MenuBar::KeyRect(int index) const {
    Rect client = system_.GetClientRect(window_);
    // An odd pixel goes to the right key: a width of 321 gives 0 to 160 and 160 to 321, with no
    // gap between them.
    int half = client.Width() / 2;
    return index == 0 ? Rect{0, 0, half, client.bottom}
                      : Rect{half, 0, client.right, client.bottom};
}

intptr_t MenuBar::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_LBUTTONUP: {
            Point p{XFromLParam(lParam), YFromLParam(lParam)};
            for (int i = 0; i < 2; ++i) {
                if (KeyRect(i).Contains(p)) PressSoftKey(i);
            }
            return 0;
        }
        case WM_DESTROY:
            // Clearing the handle keeps the destructor from destroying the window again and makes
            // IsValid false.
            if (window == window_) window_ = 0;
            return 0;
        default:
            return system_.DefWindowProc(window, message, wParam, lParam);
    }
}

void MenuBar::Paint() {
    PaintContext paint(system_, window_);
    Canvas& canvas = paint.canvas();
    const ToolkitTheme& theme = system_.Theme();
    canvas.Fill(system_.GetClientRect(window_), theme.bar);
    for (int i = 0; i < 2; ++i) {
        if (!keys_[i].shown) continue;
        Rect r = KeyRect(i);
        // The padding only narrows the text; taps are tested against the full KeyRect.
        r = {r.left + kPadding, r.top, r.right - kPadding, r.bottom};
        canvas.DrawText(
            font_, keys_[i].text, r,
            (i == 0 ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS,
            keys_[i].enabled ? theme.barText : theme.barGrayText);
    }
}

}  // namespace melodeck
