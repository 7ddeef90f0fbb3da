/*
 * Keeps a line of UTF-16 text with a cursor index and a whole-text selection flag, and draws it in
 * a child window of the parent. Messages arrive in WindowProc, which edits text_ and cursor_ and
 * then calls Changed to repaint and tell the parent. The notification is sent synchronously, so
 * the parent's handler runs in the middle of the edit, and text, cursor and flag have to agree
 * before Changed is called. Keys without an editing meaning go back to the parent.
 */
#include "platform/window/EditControl.h"

namespace melodeck {
namespace {

// Horizontal space between the field's edge and its text; Paint also clips to it, so scrolled text
// stays off the frame.
constexpr int kInset = 6;

// True for the second half of a surrogate pair. U+1F600 is stored as D83D DE00, and the cursor
// must not stop between the two, so deleting and moving test for a low half and then take two
// units.
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

EditControl::EditControl(WindowSystem& system, WindowHandle parent, uint32_t id, const Rect& rect,
                         std::u16string text, std::size_t maxLength)
    : system_(system),
      parent_(parent),
      id_(id),
      text_(text.substr(0, std::min(text.size(), maxLength))),
      maxLength_(maxLength),
      cursor_(text_.size()) {
    Font::Create({system.Theme().face, 26, 0, 0}, &font_);
    WindowCreateInfo info;
    info.className = u"edit";
    info.style = WS_CHILD | WS_VISIBLE;
    info.x = rect.left;
    info.y = rect.top;
    info.width = rect.Width();
    info.height = rect.Height();
    info.parent = parent;
    info.id = id;
    info.procedure = this;
    // The window gets this object as its procedure, so the object must stay at its address while
    // the window exists; copying is deleted for that reason too.
    window_ = system.CreateWindow(info);
}

EditControl::~EditControl() {
    // WM_DESTROY sets window_ to 0, so a window that has already gone is not destroyed a second
    // time here.
    if (window_ != 0) system_.DestroyWindow(window_);
}

void EditControl::SetText(std::u16string text) {
    // The limit counts UTF-16 units, not characters; what exceeds it is cut off silently.
    text_ = text.substr(0, std::min(text.size(), maxLength_));
    cursor_ = text_.size();
    allSelected_ = false;
    // Setting the text from code notifies the parent just as typing does, so an EN_CHANGE handler
    // that calls SetText without a condition would call itself again.
    Changed();
}

void EditControl::SetCue(std::u16string cue) {
    cue_ = std::move(cue);
    system_.InvalidateRect(window_);
}

void EditControl::SelectAll() {
    // An empty text is never marked as selected: otherwise Backspace would report a removal and
    // Paint would hide the cursor.
    allSelected_ = !text_.empty();
    cursor_ = text_.size();
    system_.InvalidateRect(window_);
}

bool EditControl::Backspace() {
    if (allSelected_) {
        text_.clear();
        cursor_ = 0;
        allSelected_ = false;
        Changed();
        return true;
    }
    if (cursor_ == 0) return false;
    std::size_t from = cursor_ - 1;
    // Include the high half of a pair. With "a" D83D DE00 and the cursor at 3, from goes from 2 to
    // 1, two units are erased and the cursor ends at 1.
    if (from > 0 && IsLowSurrogate(text_[from])) --from;
    text_.erase(from, cursor_ - from);
    cursor_ = from;
    Changed();
    return true;
}

void EditControl::Changed() {
    system_.InvalidateRect(window_);
    // The id travels in the low word of wParam, so just its low 16 bits reach the parent.
    system_.SendMessage(parent_, WM_COMMAND, MakeWParam(static_cast<uint16_t>(id_), EN_CHANGE),
                        static_cast<intptr_t>(window_));
}

intptr_t EditControl::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_DESTROY:
            window_ = 0;
            return 0;
        case WM_GETDLGCODE:
            // Asks a dialog's key handling to leave the keys to this field; those it has no use
            // for are passed on to the parent under WM_KEYDOWN.
            return DLGC_WANTALLKEYS;
        case WM_LBUTTONDOWN:
            system_.SetFocus(window);
            return 0;
        case WM_CHAR: {
            auto unit = static_cast<char16_t>(wParam);
            if (unit < 0x20 || unit == 0x7F) return 0;  // control characters come as keys
            // The selection is dropped before the length check, so a full field can still be
            // overtyped: 259 selected units and a typed "x" leave one unit, without a beep.
            if (allSelected_) {
                text_.clear();
                cursor_ = 0;
                allSelected_ = false;
            }
            if (text_.size() >= maxLength_) {
                system_.MessageBeep(MB_BEEP_DEFAULT);
                return 0;
            }
            text_.insert(cursor_, 1, unit);
            ++cursor_;
            Changed();
            return 0;
        }
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_BACK:
                    Backspace();
                    return 0;
                case VK_DELETE:
                    if (allSelected_) {
                        Backspace();
                    } else if (cursor_ < text_.size()) {
                        std::size_t n =
                            cursor_ + 1 < text_.size() && IsLowSurrogate(text_[cursor_ + 1]) ? 2
                                                                                             : 1;
                        text_.erase(cursor_, n);
                        Changed();
                    }
                    return 0;
                case VK_LEFT:
                    // Leaving a selection starts from the end of the text, where SelectAll put the
                    // cursor: Left lands before the last character, Right stays at the end.
                    allSelected_ = false;
                    if (cursor_ > 0)
                        cursor_ -= (cursor_ > 1 && IsLowSurrogate(text_[cursor_ - 1])) ? 2 : 1;
                    system_.InvalidateRect(window);
                    return 0;
                case VK_RIGHT:
                    allSelected_ = false;
                    if (cursor_ < text_.size()) {
                        cursor_ +=
                            (cursor_ + 1 < text_.size() && IsLowSurrogate(text_[cursor_ + 1])) ? 2
                                                                                               : 1;
                    }
                    system_.InvalidateRect(window);
                    return 0;
                case VK_HOME:
                case VK_END:
                    allSelected_ = false;
                    cursor_ = wParam == VK_HOME ? 0 : text_.size();
                    system_.InvalidateRect(window);
                    return 0;
                case VK_RETURN: {
                    // The parent may itself be a child window, so climb until a window without
                    // WS_CHILD is found; that one receives IDOK.
                    WindowHandle top = parent_;
                    while (system_.GetStyle(top) & WS_CHILD) top = system_.GetParent(top);
                    system_.SendMessage(top, WM_COMMAND, MakeWParam(IDOK, 0), 0);
                    return 0;
                }
                default:
                    // Other keys belong to the dialog.
                    return system_.SendMessage(parent_, message, wParam, lParam);
            }
        default:
            return system_.DefWindowProc(window, message, wParam, lParam);
    }
}

void EditControl::Paint() {
    PaintContext paint(system_, window_);
    Canvas& canvas = paint.canvas();
    Rect client = system_.GetClientRect(window_);
    const ToolkitTheme& theme = system_.Theme();
    canvas.Fill(client, theme.control);
    canvas.Frame(client, 2, theme.frame);
    Rect inner{client.left + kInset, client.top, client.right - kInset, client.bottom};
    // Keep the cursor in view: the text scrolls left when it is longer than the field.
    int cursorX = font_.Measure(std::u16string_view(text_).substr(0, cursor_)).width;
    // The 2 is the cursor's width. With 200 pixels of room and the cursor at 250, shift is 52 and
    // the cursor is drawn at 198 to 200, just inside the right edge.
    int shift = std::max(0, cursorX - inner.Width() + 2);
    // The rectangle runs far past the field so that its width does not limit the text; the clip
    // set next does the cutting.
    Rect textRect{inner.left - shift, inner.top, inner.right + 4096, inner.bottom};
    canvas.SetClip(inner);
    // The highlight is filled before the text is drawn, or it would cover it.
    if (allSelected_) {
        int w = font_.Measure(text_).width;
        int top = client.top + (client.Height() - font_.Height()) / 2;
        canvas.Fill({textRect.left, top, textRect.left + w, top + font_.Height()}, theme.accent);
    }
    if (text_.empty()) {
        // Clear of the cursor before it.
        const Rect cueRect{inner.left + 6, inner.top, inner.right, inner.bottom};
        canvas.DrawText(font_, cue_, cueRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE, theme.grayText);
    }
    canvas.DrawText(font_, text_, textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                    allSelected_ ? theme.accentText : theme.controlText);
    if (system_.GetFocus() == window_ && !allSelected_) {
        int x = inner.left - shift + cursorX;
        int top = client.top + (client.Height() - font_.Height()) / 2;
        canvas.Fill({x, top, x + 2, top + font_.Height()}, theme.controlText);
    }
    canvas.ResetClip();
}

}  // namespace melodeck
