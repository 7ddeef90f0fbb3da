#pragma once
// Message ids, virtual keys and the other numbers of the window system. They keep the
// platform's values, because the program's own tables (private messages 0x401.., the
// hot key 0x312, command codes in the high word) are written in them.
#include <cstdint>

namespace melodeck {

// Window messages.
inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;  // lParam: const WindowCreateInfo*
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;      // wParam: SIZE_*, lParam: MakeLParam(w, h)
inline constexpr uint32_t WM_ACTIVATE = 0x0006;  // wParam: WA_* | (minimised << 16)
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;  // wParam: shown
inline constexpr uint32_t WM_SETTINGCHANGE = 0x001A;
// The screen turned: sent to the top-level windows that do not cover it (those are
// resized), so that a box lays itself out again. lParam: the new width and height.
inline constexpr uint32_t WM_DISPLAYCHANGE = 0x007E;
inline constexpr uint32_t WM_HELP = 0x0053;
inline constexpr uint32_t WM_GETDLGCODE = 0x0087;  // lParam: const Message* (the pending key)
inline constexpr uint32_t WM_KEYDOWN = 0x0100;     // wParam: VK_*, lParam: key data
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;  // wParam: one UTF-16 unit
inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;    // wParam: MakeWParam(id, code), lParam: sender
inline constexpr uint32_t WM_TIMER = 0x0113;      // wParam: timer id
inline constexpr uint32_t WM_VSCROLL = 0x0115;    // wParam: MakeWParam(SB_*, position)
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;  // wParam: MK_*, lParam: MakeLParam(x, y)
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
// wParam: MakeWParam(MK_*, delta) with the signed delta in WHEEL_DELTA steps, positive
// away from the user (up); lParam: MakeLParam(x, y) in screen coordinates.
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr int WHEEL_DELTA = 120;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr uint32_t WM_HOTKEY = 0x0312;  // lParam: MakeLParam(modifiers, VK_*)
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;
// RegisterWindowMessage gives ids in this range.
inline constexpr uint32_t kFirstRegisteredMessage = 0xC000;
inline constexpr uint32_t kLastRegisteredMessage = 0xFFFF;

// WM_SIZE types.
inline constexpr uintptr_t SIZE_RESTORED = 0;
inline constexpr uintptr_t SIZE_MINIMIZED = 1;
// WM_ACTIVATE states.
inline constexpr uintptr_t WA_INACTIVE = 0;
inline constexpr uintptr_t WA_ACTIVE = 1;
inline constexpr uintptr_t WA_CLICKACTIVE = 2;
// WM_HOTKEY modifier of a released key.
inline constexpr uint32_t MOD_KEYUP = 0x1000;
// Mouse key state (wParam of the mouse messages).
inline constexpr uintptr_t MK_LBUTTON = 0x0001;
// WM_VSCROLL codes.
inline constexpr uint32_t SB_LINEUP = 0;
inline constexpr uint32_t SB_LINEDOWN = 1;
inline constexpr uint32_t SB_PAGEUP = 2;
inline constexpr uint32_t SB_PAGEDOWN = 3;
inline constexpr uint32_t SB_THUMBPOSITION = 4;
inline constexpr uint32_t SB_THUMBTRACK = 5;
inline constexpr uint32_t SB_ENDSCROLL = 8;
// WM_GETDLGCODE answers.
inline constexpr intptr_t DLGC_WANTARROWS = 0x0001;
inline constexpr intptr_t DLGC_WANTALLKEYS = 0x0004;
inline constexpr intptr_t DLGC_WANTMESSAGE = 0x0004;

// Key data (lParam of WM_KEYDOWN/WM_KEYUP): repeat count 1, bit 30 = the key was down
// before (auto-repeat), bit 31 = released.
inline constexpr intptr_t kKeyRepeatBit = intptr_t{1} << 30;
inline constexpr intptr_t kKeyUpBits = (intptr_t{1} << 30) | (intptr_t{1} << 31);

// Virtual keys. Escape is the phone's Back key; F1 and F2 are the two soft keys.
inline constexpr uint32_t VK_BACK = 0x08;  // backspace (edit fields)
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_TBACK = VK_ESCAPE;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
inline constexpr uint32_t VK_NEXT = 0x22;   // Page Down
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_END = 0x23;
// '0'..'9' are 0x30..0x39, 'A'..'Z' 0x41..0x5A.
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F2 = 0x71;
inline constexpr uint32_t VK_TSOFT1 = VK_F1;
inline constexpr uint32_t VK_TSOFT2 = VK_F2;

// Window styles.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
// Extended styles.
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr uint32_t WS_EX_NOACTIVATE = 0x08000000;  // a click does not activate it

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// "Use the default" for a coordinate of WindowCreateInfo (a top-level window then
// covers the screen).
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Message boxes: buttons, icons and results.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr uint32_t MB_SETFOREGROUND = 0x10000;
inline constexpr uint32_t MB_TOPMOST = 0x40000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// MessageBeep sounds.
inline constexpr uint32_t MB_BEEP_DEFAULT = 0xFFFFFFFF;

// Word packing of wParam and lParam.
constexpr uint16_t LoWord(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HiWord(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr uintptr_t MakeWParam(uint16_t low, uint16_t high) {
    return static_cast<uintptr_t>(low) | (static_cast<uintptr_t>(high) << 16);
}
// Coordinates travel as signed 16-bit words.
constexpr intptr_t MakeLParam(int low, int high) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                 (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
constexpr int XFromLParam(intptr_t v) {
    return static_cast<int16_t>(v & 0xFFFF);
}
constexpr int YFromLParam(intptr_t v) {
    return static_cast<int16_t>((v >> 16) & 0xFFFF);
}

}  // namespace melodeck
