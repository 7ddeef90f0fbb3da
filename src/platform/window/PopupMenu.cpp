/*
 * Holds a menu as a tree of entries, changes entries by command id, and shows the tree as nested
 * popup windows. TrackPopupMenu prepares the window system and calls RunMenu, which opens a
 * MenuWindow for one level and reads messages in its own loop until something is chosen or
 * dismissed. A submenu is a recursive RunMenu call, and its result tells the level above whether
 * to go on or to close as well. The windows only draw and answer questions about rows; input is
 * handled in the loop.
 */
#include "platform/window/PopupMenu.h"

#include <algorithm>
#include <functional>

#include "platform/canvas/Font.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {
namespace {

// The row heights are used for sizing, painting, hit testing and submenu placement, each walking
// the rows from y = 1, below the border. A new kind of row has to be added to all four.
constexpr int kItemHeight = 40;
constexpr int kSeparatorHeight = 9;
constexpr int kMarkWidth = 30;   // room for the check mark
constexpr int kArrowWidth = 26;  // room for the submenu arrow

using Entries = std::vector<PopupMenu::Entry>;

// Calls f for each entry with the id at any depth, a popup entry before the contents of its
// submenu, and returns whether there was one. Separators and id 0 never match.
template <typename F>
bool ForEachWithId(Entries& entries, uint32_t id, F&& f) {
    bool found = false;
    for (PopupMenu::Entry& e : entries) {
        if (e.kind != MenuItem::Kind::Separator && e.id == id && id != 0) {
            f(e);
            found = true;
        }
        // The recursive call stands left of the || so that it still runs when a match was already
        // found; swapped, later submenus would be skipped.
        if (e.submenu) found = ForEachWithId(e.submenu->Entries(), id, f) || found;
    }
    return found;
}

// The window that shows one level of a menu while TrackPopupMenu runs its loop.
class MenuWindow final : public WindowProcedure {
  public:
    MenuWindow(WindowSystem& system, const PopupMenu& menu, Point at, uint32_t flags)
        : system_(system), menu_(menu) {
        Font::Create({system.Theme().face, 22, 0, 0}, &font_);
        int width = 120;
        // Starts with the border, one pixel above and one below: three items and a separator give
        // 2 + 3 * 40 + 9 = 131.
        int height = 2;
        for (const PopupMenu::Entry& e : menu.Entries()) {
            height += e.kind == MenuItem::Kind::Separator ? kSeparatorHeight : kItemHeight;
            width = std::max(width, font_.Measure(e.text).width + kMarkWidth + kArrowWidth + 2);
        }
        Size screen = system.ScreenSize();
        // Limiting the size first keeps the upper bounds of the clamps below from going negative,
        // which std::clamp does not allow.
        width = std::min(width, screen.width);
        height = std::min(height, screen.height);
        int x = (flags & TPM_RIGHTALIGN) ? at.x - width : at.x;
        int y = (flags & TPM_BOTTOMALIGN) ? at.y - height : at.y;
        x = std::clamp(x, 0, screen.width - width);
        y = std::clamp(y, 0, screen.height - height);
        WindowCreateInfo info;
        info.className = u"menu_popup";
        info.style = WS_POPUP | WS_VISIBLE;
        info.exStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
        info.x = x;
        info.y = y;
        info.width = width;
        info.height = height;
        info.procedure = this;
        window_ = system.CreateWindow(info);
        // The first entry that is not a separator starts out selected, even a grayed one; with
        // nothing but separators it stays -1.
        for (std::size_t i = 0; i < menu.Count(); ++i) {
            if (Selectable(i)) {
                selected_ = static_cast<int>(i);
                break;
            }
        }
    }
    ~MenuWindow() override { system_.DestroyWindow(window_); }

    WindowHandle Window() const { return window_; }
    int Selected() const { return selected_; }
    void Move(int step) {
        int n = static_cast<int>(menu_.Count());
        for (int tries = 0; tries < n; ++tries) {
            // Adding n keeps the remainder from being negative: from entry 0 of 5, a step of -1
            // gives (0 - 1 + 5) % 5 = 4. The loop is bounded by n so that it ends when no entry is
            // selectable. Grayed entries are stopped at too; choosing them does nothing.
            selected_ = (selected_ + step + n) % n;
            if (Selectable(static_cast<std::size_t>(selected_))) break;
        }
        system_.InvalidateRect(window_);
    }
    void Select(int index) {
        selected_ = index;
        system_.InvalidateRect(window_);
    }
    // The entry under a client point, or -1.
    int EntryAt(Point p) const {
        // For an item, a separator and an item, the rows start at 1, 41 and 50, so y = 45 is on
        // the separator and gives -1. The x coordinate is not looked at.
        int y = 1;
        for (std::size_t i = 0; i < menu_.Count(); ++i) {
            int h = menu_.Entries()[i].kind == MenuItem::Kind::Separator ? kSeparatorHeight
                                                                         : kItemHeight;
            if (p.y >= y && p.y < y + h) return Selectable(i) ? static_cast<int>(i) : -1;
            y += h;
        }
        return -1;
    }
    Rect EntryRect(int index) const {
        // Gives screen coordinates, because a submenu is placed with them, and takes the row
        // itself to be of item height, so the index must not be a separator's.
        int y = 1;
        for (int i = 0; i < index; ++i) {
            y += menu_.Entries()[static_cast<std::size_t>(i)].kind == MenuItem::Kind::Separator
                     ? kSeparatorHeight
                     : kItemHeight;
        }
        Rect frame = system_.GetWindowRect(window_);
        return Rect::FromSize(frame.left, frame.top + y, frame.Width(), kItemHeight);
    }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        if (message != WM_PAINT) return system_.DefWindowProc(window, message, wParam, lParam);
        PaintContext paint(system_, window);
        Canvas& canvas = paint.canvas();
        Rect client = system_.GetClientRect(window);
        const ToolkitTheme& theme = system_.Theme();
        canvas.Fill(client, theme.surface);
        canvas.Frame(client, 1, theme.frame);
        int y = 1;
        for (std::size_t i = 0; i < menu_.Count(); ++i) {
            const PopupMenu::Entry& e = menu_.Entries()[i];
            if (e.kind == MenuItem::Kind::Separator) {
                canvas.Fill(
                    {4, y + kSeparatorHeight / 2, client.right - 4, y + kSeparatorHeight / 2 + 1},
                    theme.grayText);
                y += kSeparatorHeight;
                continue;
            }
            Rect row{1, y, client.right - 1, y + kItemHeight};
            bool current = static_cast<int>(i) == selected_;
            if (current) canvas.Fill(row, theme.accent);
            // Gray wins over the selection, so a selected grayed row keeps gray text on the accent
            // background.
            Colour colour = e.grayed ? theme.grayText : (current ? theme.accentText : theme.text);
            if (e.checked) {
                canvas.DrawText(font_, e.radio ? u"\u2022" : u"\u2713",
                                {row.left, row.top, row.left + kMarkWidth, row.bottom},
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
            }
            canvas.DrawText(font_, e.text,
                            {row.left + kMarkWidth, row.top, row.right - kArrowWidth, row.bottom},
                            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, colour);
            if (e.kind == MenuItem::Kind::Popup) {
                canvas.DrawText(font_, u"\u25B8",
                                {row.right - kArrowWidth, row.top, row.right, row.bottom},
                                DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
            }
            y += kItemHeight;
        }
        return 0;
    }

  private:
    bool Selectable(std::size_t i) const {
        return menu_.Entries()[i].kind != MenuItem::Kind::Separator;
    }

    WindowSystem& system_;
    // Borrowed: the menu must outlive the window. The window's size is worked out once, in the
    // constructor.
    const PopupMenu& menu_;
    WindowHandle window_ = 0;
    int selected_ = -1;
    Font font_;
};

// Runs one level; 0 = closed without a choice, kCancelAll = dismissed altogether.
constexpr uint32_t kCancelAll = 0xFFFFFFFF;

// `held`: the stylus that opened the menu (tap and hold) is still down; its release
// chooses nothing, wherever it lands.
uint32_t RunMenu(WindowSystem& system, const PopupMenu& menu, Point at, uint32_t flags, bool held) {
    if (menu.Count() == 0) return 0;
    MenuWindow view(system, menu, at, flags);
    if (view.Window() == 0) return 0;
    uint32_t result = 0;
    bool done = false;
    // Acts on a row as Enter or a tap does: a popup entry opens its submenu, a command ends the
    // loop with its id, and a grayed entry or index -1 changes nothing.
    auto choose = [&](int index) {
        if (index < 0) return;
        const PopupMenu::Entry& e = menu.Entries()[static_cast<std::size_t>(index)];
        if (e.grayed) return;
        if (e.kind == MenuItem::Kind::Popup && e.submenu) {
            Rect row = view.EntryRect(index);
            // The submenu's top left corner goes to the row's top right one. It opens on a key or
            // on the release of the stylus, so held is false.
            uint32_t chosen = RunMenu(system, *e.submenu, {row.right, row.top}, 0, false);
            // 0 means that the submenu alone was closed and this level goes on. kCancelAll is not
            // 0, so it ends this level like a choice and passes upwards.
            if (chosen != 0) {
                result = chosen;
                done = true;
            }
            return;
        }
        if (e.kind == MenuItem::Kind::Command) {
            result = e.id;
            done = true;
        }
    };
    Message msg;
    while (!done) {
        if (!system.GetMessage(&msg)) {
            // This loop has consumed the quit message, so it is posted again for the loop outside
            // the menu. Outer menu levels end through kCancelAll without reading it.
            system.PostQuitMessage(static_cast<int>(msg.wParam));
            return kCancelAll;
        }
        switch (msg.message) {
            // Keys are taken from the queue whichever window they are addressed to, as the menu
            // does not take the focus.
            case WM_KEYDOWN:
                switch (msg.wParam) {
                    case VK_UP:
                        view.Move(-1);
                        break;
                    case VK_DOWN:
                        view.Move(1);
                        break;
                    case VK_RETURN:
                    case VK_RIGHT:
                        choose(view.Selected());
                        break;
                    case VK_LEFT:
                    // Closes one level: a submenu returns to its parent, the outermost menu ends
                    // without a choice. The soft keys below dismiss the whole chain.
                    case VK_ESCAPE:
                        return 0;
                    case VK_F1:
                    case VK_F2:
                        return kCancelAll;
                    default:
                        break;
                }
                break;
            // Dropped instead of dispatched, so that they do not reach the window behind the menu.
            case WM_KEYUP:
            case WM_CHAR:
                break;
            // One row per message, whatever the size of the delta. The high word is unsigned and
            // needs the cast: -120 arrives as 0xFF88.
            case WM_MOUSEWHEEL:
                // Wherever the pointer is: the menu is the one thing the user works with.
                view.Move(static_cast<int16_t>(HiWord(msg.wParam)) > 0 ? -1 : 1);
                break;
            case WM_LBUTTONDOWN:
            case WM_MOUSEMOVE:
            case WM_LBUTTONUP: {
                // While the opening press lasts, moves are ignored and its release is swallowed. A
                // new press also ends this state and is handled normally.
                if (held) {
                    if (msg.message == WM_MOUSEMOVE) break;
                    held = false;
                    if (msg.message == WM_LBUTTONUP) break;
                }
                // The coordinates below are relative to the message's window, so they mean a row
                // only in this one. A press elsewhere, even on a parent menu's window, dismisses
                // everything; moves and releases there are ignored.
                if (msg.window != view.Window()) {
                    if (msg.message == WM_LBUTTONDOWN) return kCancelAll;
                    break;
                }
                int index = view.EntryAt({XFromLParam(msg.lParam), YFromLParam(msg.lParam)});
                if (index >= 0 && index != view.Selected()) view.Select(index);
                if (msg.message == WM_LBUTTONUP) choose(index);
                break;
            }
            // Painting, timers and the rest must still be delivered, including this menu's own
            // WM_PAINT.
            default:
                system.DispatchMessage(msg);
                break;
        }
    }
    return result;
}

}  // namespace

PopupMenu::PopupMenu(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        Entry e;
        e.kind = item.kind;
        e.id = item.id;
        e.text = item.text;
        // Recursion builds the submenu, which its entry then owns.
        if (item.kind == MenuItem::Kind::Popup) e.submenu = std::make_unique<PopupMenu>(item.items);
        entries_.push_back(std::move(e));
    }
}

PopupMenu PopupMenu::FromResource(const MenuResource& resource, std::size_t index) {
    // An index out of range gives an empty menu, which RunMenu ends at once with 0.
    if (index >= resource.submenus.size()) return {};
    const MenuItem& sub = resource.submenus[index];
    return PopupMenu(sub.items);
}

// Applies to each entry with the id, submenus included; false when there is none. Clearing radio
// brings back the check mark in place of the bullet.
bool PopupMenu::CheckItem(uint32_t id, bool checked) {
    return ForEachWithId(entries_, id, [&](Entry& e) {
        e.checked = checked;
        e.radio = false;
    });
}

bool PopupMenu::CheckRadioItem(uint32_t first, uint32_t last, uint32_t id) {
    // Marks id and unmarks the others in the range: 100 to 103 with id 102 clears 100, 101 and
    // 103. An id outside the range clears the whole group and returns false.
    bool found = false;
    for (uint32_t other = first; other <= last && other >= first; ++other) {
        bool hit = ForEachWithId(entries_, other, [&](Entry& e) {
            e.checked = other == id;
            e.radio = other == id;
        });
        if (other == id) found = hit;
        // Stops before the counter wraps to 0, which would pass both loop conditions again if
        // first were 0.
        if (other == 0xFFFFFFFF) break;
    }
    return found;
}

bool PopupMenu::EnableItem(uint32_t id, bool enabled) {
    return ForEachWithId(entries_, id, [&](Entry& e) { e.grayed = !enabled; });
}

bool PopupMenu::RemoveItem(uint32_t id) {
    // Needed here because the removal does not go through ForEachWithId, which refuses id 0
    // itself.
    if (id == 0) return false;
    bool found = false;
    // A std::function, since the lambda has to call itself. Each level is pruned before its
    // remaining submenus are entered, so a removed popup entry takes its submenu with it.
    std::function<void(std::vector<Entry>&)> prune = [&](std::vector<Entry>& entries) {
        auto last = std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) {
            return e.kind != MenuItem::Kind::Separator && e.id == id;
        });
        if (last != entries.end()) found = true;
        entries.erase(last, entries.end());
        for (Entry& e : entries) {
            if (e.submenu) prune(e.submenu->entries_);
        }
    };
    prune(entries_);
    return found;
}

bool PopupMenu::RemoveAt(std::size_t position) {
    // Positions count this level alone, separators included, so this can also take out a
    // separator, which RemoveItem leaves in place.
    if (position >= entries_.size()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

PopupMenu::Entry* PopupMenu::Find(uint32_t id) {
    // Keeps the first match in tree order. The pointer goes into the entry vector, so removing
    // entries can make it invalid.
    Entry* found = nullptr;
    ForEachWithId(entries_, id, [&](Entry& e) {
        if (found == nullptr) found = &e;
    });
    return found;
}

const PopupMenu::Entry* PopupMenu::Find(uint32_t id) const {
    // The cast is harmless because the other overload changes nothing in the tree.
    return const_cast<PopupMenu*>(this)->Find(id);
}

bool PopupMenu::IsChecked(uint32_t id) const {
    // An absent id also gives false, here and in IsGrayed, so false does not show that the entry
    // exists.
    const Entry* e = Find(id);
    return e != nullptr && e->checked;
}

bool PopupMenu::IsGrayed(uint32_t id) const {
    const Entry* e = Find(id);
    return e != nullptr && e->grayed;
}

uint32_t TrackPopupMenu(WindowSystem& system, const PopupMenu& menu, WindowHandle owner,
                        Point screen, uint32_t flags) {
    // A window that holds the stylus (a list asking for its context menu while the
    // stylus is held on it) gives it up: the menu's taps must reach the menu.
    const bool held = system.GetCapture() != 0;
    if (held) system.ReleaseCapture();
    system.SetMenuMode(true);
    uint32_t chosen = RunMenu(system, menu, screen, flags, held);
    system.SetMenuMode(false);
    // To the caller, a dismissed menu and one closed without a choice are both 0.
    if (chosen == kCancelAll) chosen = 0;
    if (chosen != 0 && (flags & TPM_RETURNCMD) == 0) {
        // Posted, not sent, so the owner handles the command after this call has closed the menu
        // windows and ended menu mode. The message carries the low 16 bits of the id; the return
        // value is the full one.
        system.PostMessage(owner, WM_COMMAND, MakeWParam(static_cast<uint16_t>(chosen), 0), 0);
    }
    return chosen;
}

}  // namespace melodeck
