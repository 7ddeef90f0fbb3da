#pragma once
// The toolkit's modal windows, drawn in the application's screen: message boxes and an
// edit dialog (a label and a one-line edit field). Each runs a nested modal loop over
// a disabled owner and returns when it is dismissed. Their window class is "Dialog",
// so that the program can find and dismiss its own dialogs: WM_COMMAND with id IDCANCEL
// or IDNO (any notification code) or WM_CLOSE ends them as cancelled.
//
// Keys: Enter or the left soft key (F1) is OK/Yes, Escape (Back) or F2 is Cancel/No;
// Left/Right move between buttons. A tap on a button presses it.
//
// Threads: UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/resources/LanguageModule.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

class MenuBar;

// MB_OK, MB_OKCANCEL or MB_YESNO with MB_ICONQUESTION, MB_ICONEXCLAMATION or
// MB_ICONINFORMATION. Returns IDOK, IDCANCEL, IDYES or IDNO (IDCANCEL/IDNO when
// dismissed from outside, 0 when the window system quits meanwhile).
int MessageBox(WindowSystem& system, WindowHandle owner, std::u16string_view text,
               std::u16string_view caption, uint32_t style);

struct EditDialogOptions {
    std::u16string caption;
    std::u16string prompt;
    std::u16string text;  // the initial text, selected as a whole
    std::size_t maxLength = 259;
    uint32_t promptId = 256;  // control ids of the label and the edit field
    uint32_t editId = 257;
    // The soft keys (left = OK with command IDOK, right = cancel with IDCANCEL when
    // null). Commands other than IDOK/IDCANCEL go to onCommand.
    const MenuBarResource* softKeys = nullptr;
    // After every change of the text, with the dialog's menu bar (to gray OK).
    std::function<void(const std::u16string& text, MenuBar& bar)> onChange;
    // On OK: true ends the dialog with IDOK, false keeps it open (after a message).
    std::function<bool(const std::u16string& text, WindowHandle dialog)> onOk;
    std::function<void(uint32_t command, WindowHandle dialog)> onCommand;
};

// Returns IDOK with the entered text in *result, or IDCANCEL.
int EditDialog(WindowSystem& system, WindowHandle owner, const EditDialogOptions& options,
               std::u16string* result);

}  // namespace melodeck
