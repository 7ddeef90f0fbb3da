/*
 * Draws a scrolling list of one-line rows and turns stylus, wheel, scroll bar and key input into a
 * selection and a first visible row. WindowProc hands each message to its handler; handlers change
 * selection_ and firstVisible_, bring the scroll bar into line and invalidate, and OnPaint later
 * clamps both values and draws. Taps, holds and dialog arrow keys are told to the parent through
 * Notify, whose handler may change the panel before the call returns. The rows come from a
 * KeyedList that the panel only points to, so it must stay alive while it is set.
 */
#include "ui/ListPanel.h"

#include <algorithm>
#include <mutex>

#include "platform/canvas/Bitmap.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "platform/window/Messages.h"

namespace melodeck {
namespace {

constexpr uint32_t kRowTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
constexpr uint32_t kGestureContextMenu = 1000;
constexpr uint32_t kTypingPauseMs = 1000;  // a longer pause starts the typed text over
constexpr uintptr_t kTypingTimer = 1;
constexpr int kWheelRows = 3;  // rows a wheel notch scrolls

// Whether `key` starts with `typed` (already folded), case and accents aside. Only the
// start of the key is folded: typing must stay quick in long lists.
bool StartsWithFolded(std::u16string_view key, std::u16string_view typed) {
    // Three typed units look at the first eight of the key, which leaves room for accents that
    // take units of their own.
    const std::size_t head = std::min(key.size(), typed.size() * 2 + 2);
    return text::FoldForMatching(key.substr(0, head)).starts_with(typed);
}

}  // namespace

ListPanel::ListPanel() = default;

ListPanel::~ListPanel() {
    Destroy();
}

bool ListPanel::Create(WindowSystem& system, WindowHandle parent, uint32_t id,
                       std::u16string_view text) {
    // A panel has one window at a time; Destroy must come before a second Create.
    if (window_) return false;
    system_ = &system;
    parent_ = parent;
    id_ = id;
    WindowCreateInfo info;
    info.className = kListPanelClass;
    info.title = std::u16string(text);
    info.style = kListPanelStyle;
    info.x = 0;
    info.y = 0;
    info.width = 0;
    info.height = 0;
    info.parent = parent;
    info.id = id;
    info.procedure = this;
    // WM_CREATE and WM_SIZE arrive during CreateWindow, before window_ is known.
    window_ = system.CreateWindow(info);
    return window_ != 0;
}

void ListPanel::Destroy() {
    if (window_ && system_) {
        // The WM_DESTROY handler sets window_ to 0, so the handle is kept in a local for the call.
        const WindowHandle window = window_;
        system_->DestroyWindow(window);
    }
    // Cleared once more, because a message arriving after WM_DESTROY makes WindowProc take the
    // handle up again.
    window_ = 0;
}

int ListPanel::Count() const {
    return items_ ? static_cast<int>(items_->Count()) : 0;
}

void ListPanel::Invalidate() {
    if (window_) system_->InvalidateRect(window_);
}

// Sends WM_COMMAND with the panel's id in the low word and the code in the high word. Callers that
// go on afterwards check pressed_ or window_ again, as the parent may have changed them.
void ListPanel::Notify(uint16_t code) {
    if (!window_ || !parent_) return;
    system_->SendMessage(parent_, WM_COMMAND, MakeWParam(static_cast<uint16_t>(id_), code),
                         static_cast<intptr_t>(window_));
}

void ListPanel::SetItems(KeyedList* list) {
    items_ = list;
    const int count = Count();
    // A shorter list pulls the selection to its last row: row 9 becomes row 3 when four rows
    // remain. The first visible row is left for ClampRows at the next paint.
    if (selection_ >= count) selection_ = count > 0 ? count - 1 : 0;
    UpdateScrollRange();
}

void ListPanel::SetFont(const std::u16string* face, int height) {
    if (face) fontFace_ = *face;
    if (height > 0) fontHeight_ = height;
    // The font itself is made in DrawBackground. A null face or a height of 0 keeps the former
    // value.
    fontChanged_ = true;
    // An invalid font makes DrawTyped build a new one, whose size depends on fontHeight_.
    typedFont_ = Font();
    if (rowHeight_ > 0) rowsPerPage_ = height_ / rowHeight_;
}

void ListPanel::SetRowHeight(int height) {
    if (height <= 0) return;
    rowHeight_ = height;
    rowsPerPage_ = height_ / rowHeight_;
    typedFont_ = Font();  // sized by the rows
    UpdateScrollRange();
}

void ListPanel::SetColours(Colour background, Colour selection, Colour text, Colour selectedText) {
    backgroundColour_ = background;
    selectionColour_ = selection;
    textColour_ = text;
    selectedTextColour_ = selectedText;
}

// Scrolls no further than needed to show the row and returns the selection now in force. A row out
// of range leaves everything unchanged. Nothing is repainted here; MoveSelection invalidates for
// itself.
int ListPanel::SetSelection(int i) {
    if (!items_ || !window_ || i < 0 || i >= Count() || i == selection_) return selection_;
    selection_ = i;
    if (i < firstVisible_) {
        firstVisible_ = i;
    } else if (i >= firstVisible_ + rowsPerPage_) {
        // Puts the row at the bottom of the page: with five rows to a page, selecting row 7 from
        // the top makes row 3 the first.
        firstVisible_ = rowsPerPage_ > 0 ? i - rowsPerPage_ + 1 : i;
    }
    SetScrollPosition();
    return selection_;
}

void ListPanel::SetFirstVisible(int i) {
    // Not checked against the list here; ClampRows corrects it before the rows are drawn.
    firstVisible_ = i;
    SetScrollPosition();
}

bool ListPanel::SelectedItem(KeyedEntry* entry) const {
    if (!items_ || !entry || selection_ < 0) return false;
    return items_->GetEntry(static_cast<std::size_t>(selection_), entry);
}

void ListPanel::SetScrollPosition() {
    if (!window_) return;
    // The current range and page are read first, so that writing the structure back changes only
    // the position.
    ScrollInfo info = system_->GetScrollInfo(window_);
    const int count = Count();
    if (count <= rowsPerPage_) return;  // the bar shows "no scrolling"
    info.position = firstVisible_;
    system_->SetScrollInfo(window_, info, true);
}

void ListPanel::UpdateScrollRange() {
    if (!window_) return;
    const int count = Count();
    ScrollInfo info;
    if (!items_ || count <= rowsPerPage_) {
        info = ScrollInfo{0, 1, 10, 0};
    } else {
        // With 20 rows and 5 to a page the range is 0 to 19, and the last useful position is 15,
        // the same limit OnVScroll uses.
        info = ScrollInfo{0, count - 1, rowsPerPage_, firstVisible_};
    }
    system_->SetScrollInfo(window_, info, true);
}

// The lower bounds come last because the upper ones can go negative: three rows on a page of five
// give a first row of -2, and an empty list a selection of -1. Both end at 0.
void ListPanel::ClampRows(int count) {
    if (selection_ >= count) selection_ = count - 1;
    if (selection_ < 0) selection_ = 0;
    if (firstVisible_ > count - rowsPerPage_) firstVisible_ = count - rowsPerPage_;
    if (firstVisible_ < 0) firstVisible_ = 0;
}

void ListPanel::OnPaint() {
    PaintContext paint(*system_, window_);
    const Rect rect = paint.rect();
    if (width_ > 0 && height_ > 0) canvas_.Resize(width_, height_);
    // Set only while painting; DrawForeground copies the finished picture through it and does
    // nothing to the window when it is null.
    windowCanvas_ = &paint.canvas();
    if (!items_) {
        canvas_.Fill(rect, 0xFFFFFF);
        DrawForeground(canvas_, rect);
        windowCanvas_ = nullptr;
        return;
    }
    {
        // Held from the count to the last row drawn, so that a thread taking the same lock cannot
        // change the list in between.
        std::lock_guard<SemaphoreLock> hold(items_->UserLock());
        DrawBackground(canvas_, rect);
        const int count = Count();
        ClampRows(count);
        // Goes past the whole rows so that a cut-off one shows: 105 pixels at 20 a row hold five
        // whole rows and the top of a sixth. An empty list gives -1 and the loop does not run.
        const int last = std::min(firstVisible_ + rowsPerPage_ + 1, count - 1);
        for (int i = firstVisible_; i <= last; ++i) {
            const int top = (i - firstVisible_) * rowHeight_;
            if (!DrawRow(canvas_, i, Rect{0, top, width_, top + rowHeight_})) break;
        }
        DrawForeground(canvas_, rect);
    }
    windowCanvas_ = nullptr;
}

void ListPanel::DrawBackground(Canvas& canvas, const Rect& paint) {
    if (fontChanged_) {
        FontSpec spec;
        spec.face = fontFace_;
        spec.height = fontHeight_;
        Font font;
        if (Font::Create(spec, &font)) font_ = std::move(font);
        // Cleared even when the font could not be made: the former font stays, and the next try
        // waits for another SetFont.
        fontChanged_ = false;
    }
    if (backgroundImage_) {
        canvas.DrawBitmap(*backgroundImage_, Point{0, 0});
    } else {
        canvas.Fill(paint, backgroundColour_);
    }
}

bool ListPanel::DrawRow(Canvas& canvas, int index, const Rect& row) {
    Colour colour = textColour_;
    if (index == selection_ && showSelection_) {
        if (selectionImage_) {
            canvas.StretchBlit(*selectionImage_, selectionImage_->Bounds(), row);
        } else {
            canvas.Fill(row, selectionColour_);
        }
        colour = selectedTextColour_;
    }
    std::u16string key;
    if (items_->Get(static_cast<std::size_t>(index), &key) && font_.IsValid()) {
        canvas.DrawText(font_, key, Rect{row.left + textIndent_, row.top, row.right, row.bottom},
                        kRowTextFormat, colour);
    }
    return true;
}

// Comes after the rows, because the typed text must lie over them and the copy to the window must
// hold both.
void ListPanel::DrawForeground(Canvas& canvas, const Rect& paint) {
    if (!typed_.empty()) DrawTyped(canvas);
    if (!windowCanvas_ || paint.IsEmpty()) return;
    windowCanvas_->Blit(canvas_.GetBitmap(), paint, Point{paint.left, paint.top});
}

// The typed text in a box of the toolkit's look, in the middle of the panel.
void ListPanel::DrawTyped(Canvas& canvas) {
    const ToolkitTheme& theme = system_->Theme();
    if (!typedFont_.IsValid()) {
        FontSpec spec;
        spec.face = theme.face;
        // Follows the larger of the font and half a row: a font of 16 in rows of 40 gives 24.
        spec.height = std::max(fontHeight_, rowHeight_ / 2) + 4;
        spec.weight = 700;
        Font font;
        if (!Font::Create(spec, &font)) return;
        typedFont_ = std::move(font);
    }
    const Size text = typedFont_.Measure(typed_);
    const int padding = typedFont_.Height() / 2;
    const int height = typedFont_.Height() + padding;
    // The box is at least twice as wide as high and never wider than the panel. With a font height
    // of 20 it is 30 high, so a text 15 wide gets a box of 60 rather than 35.
    const int width = std::min(width_, std::max(text.width + 2 * padding, 2 * height));
    const Rect box = Rect::FromSize((width_ - width) / 2, (height_ - height) / 2, width, height);
    canvas.Fill(box, theme.surface);
    canvas.Frame(box, 2, theme.accent);
    canvas.DrawText(typedFont_, typed_, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                    theme.text);
}

void ListPanel::OnSize(int width, int height) {
    width_ = width;
    height_ = height;
    // Counts whole rows only, and must be set before UpdateScrollRange reads it.
    rowsPerPage_ = rowHeight_ > 0 ? height / rowHeight_ : 0;
    Invalidate();
    UpdateScrollRange();
}

void ListPanel::OnVScroll(uint32_t code, int position) {
    const int n = Count();
    const int r = rowsPerPage_;
    int first = firstVisible_;
    switch (code) {
        case SB_LINEUP:
            first = std::max(first - 1, 0);
            break;
        case SB_LINEDOWN:
            // n - r is the first row of the last page: 14 for 20 rows with 6 to a page.
            first = std::min(first + 1, n - r);
            break;
        case SB_PAGEUP:
            first = std::max(first - r, 0);
            break;
        case SB_PAGEDOWN:
            first = std::min(first + r, n - r);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            first = std::min(position, n - r);
            break;
        default:
            return;
    }
    // A list shorter than a page has n - r < 0: it stays at the top.
    first = std::max(first, 0);
    if (first == firstVisible_) return;
    firstVisible_ = first;
    SetScrollPosition();
    Invalidate();
}

// The result can lie past the end of the list, so callers compare it with Count. With row 10 on
// top and rows of 20, y = 45 gives row 12.
int ListPanel::RowAt(int y) const {
    if (y < 0 || rowHeight_ <= 0) return -1;
    return firstVisible_ + y / rowHeight_;
}

void ListPanel::OnStylusDown(int x, int y) {
    const int row = RowAt(y);
    if (row < 0 || row >= Count()) return;
    selection_ = row;
    pressedRow_ = row;
    Invalidate();
    pressed_ = true;
    // With the capture, moves and the release reach the panel even when the stylus has left it.
    system_->SetCapture(window_);
    Notify(LIST_PANEL_STYLUS);
    // The parent's handler has just run and may have ended the press or destroyed the window.
    if (!tapAndHold_ || !pressed_ || !window_) return;
    const Point screen = system_->ClientToScreen(window_, Point{x, y});
    if (system_->RecognizeGesture(screen) == kGestureContextMenu) {
        // Ends the press, so that the release that follows is not taken for a tap as well.
        pressed_ = false;
        contextPoint_ = screen;
        Notify(LIST_PANEL_TAP_AND_HOLD);
    }
}

void ListPanel::OnStylusUp(int x, int y) {
    (void)x;
    // Comes before the pressed_ check because a tap-and-hold clears pressed_ while the capture is
    // still held.
    if (system_->GetCapture() == window_) system_->ReleaseCapture();
    if (!pressed_) return;
    const int row = RowAt(y);
    // A tap needs the release on the row that was pressed; sliding to another row cancels it.
    if (row == pressedRow_ && row >= 0 && row < Count()) {
        selection_ = row;
        Notify(LIST_PANEL_TAP);
    }
    if (pressed_) Notify(LIST_PANEL_STYLUS);
    pressed_ = false;
}

void ListPanel::OnStylusMove(int y) {
    if (!pressed_) return;
    // Near an edge each move scrolls by one row. Under capture y can be negative or beyond the
    // height, which scrolls too.
    if (y < 3 && firstVisible_ > 0) {
        --firstVisible_;
        SetScrollPosition();
        Invalidate();
    } else if (y > height_ - 5 && firstVisible_ + rowsPerPage_ < Count()) {
        ++firstVisible_;
        SetScrollPosition();
        Invalidate();
    }
}

void ListPanel::MoveSelection(int step) {
    const int count = Count();
    if (count <= 0) return;
    // Wraps at both ends. The remainder of a negative number is negative in C++, hence the added
    // count: with five rows, -1 becomes 4 and 5 becomes 0.
    const int next = ((selection_ + step) % count + count) % count;
    SetSelection(next);
    Invalidate();
}

// Takes `first` as a wish: it is clamped to the list, then moved just far enough to keep the
// selected row on the page. Callers may therefore pass values out of range.
void ListPanel::ShowRow(int row, int first) {
    const int count = Count();
    if (count <= 0) return;
    selection_ = std::clamp(row, 0, count - 1);
    firstVisible_ = std::clamp(first, 0, std::max(count - rowsPerPage_, 0));
    if (selection_ < firstVisible_) firstVisible_ = selection_;
    if (rowsPerPage_ > 0 && selection_ >= firstVisible_ + rowsPerPage_) {
        firstVisible_ = selection_ - rowsPerPage_ + 1;
    }
    SetScrollPosition();
    Invalidate();
}

bool ListPanel::PageKey(uint32_t key) {
    // At least one, so that the page keys still move in a panel lower than a row.
    const int page = std::max(rowsPerPage_, 1);
    switch (key) {
        case VK_PRIOR:
            // Moving both by a page keeps the selected row at its place on the screen until an end
            // of the list is reached.
            ShowRow(selection_ - page, firstVisible_ - page);
            return true;
        case VK_NEXT:
            ShowRow(selection_ + page, firstVisible_ + page);
            return true;
        case VK_HOME:
            ShowRow(0, 0);
            return true;
        case VK_END:
            // Count() is too large for a first row on purpose; ShowRow cuts it down to the start
            // of the last page.
            ShowRow(Count() - 1, Count());
            return true;
        default:
            return false;
    }
}

void ListPanel::OnWheel(int delta) {
    // Parts of a notch are saved up: with a WHEEL_DELTA of 120, three deltas of 40 scroll once, by
    // three rows. A delta of -150 scrolls down one notch and leaves -30.
    wheelRest_ += delta;
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= notches * WHEEL_DELTA;
    const int last = std::max(Count() - rowsPerPage_, 0);
    const int first = std::clamp(firstVisible_ - notches * kWheelRows, 0, last);
    if (first == firstVisible_) return;
    firstVisible_ = first;
    SetScrollPosition();
    Invalidate();
}

bool ListPanel::TypeToFind(char16_t unit) {
    if (!window_) return false;
    const uint32_t now = system_->GetClock().TickCount();
    // Checked here as well as by the timer, whose message may still be waiting when the next
    // letter arrives.
    if (!typed_.empty() && Elapsed(typedTime_, now) > kTypingPauseMs) typed_.clear();
    // A space only between words: alone it is no find.
    if (!text::IsLetter(unit) && !(unit == u' ' && !typed_.empty())) return false;
    typed_.push_back(unit);
    typedTime_ = now;
    // Setting the same timer id again puts the end of typing off by a full pause after this
    // letter.
    system_->SetTimer(window_, kTypingTimer, kTypingPauseMs);
    const std::u16string folded = text::FoldForMatching(typed_);
    std::u16string key;
    // Each letter searches from the top with the whole typed text, so the first match in list
    // order wins. Without a list Count() is 0 and items_ is not touched.
    for (int i = 0; i < Count(); ++i) {
        if (items_->Get(static_cast<std::size_t>(i), &key) && StartsWithFolded(key, folded)) {
            // Passing the present first row avoids scrolling when the match is already in view.
            ShowRow(i, firstVisible_);
            return true;
        }
    }
    Invalidate();  // no row starts so: the typed text still shows
    return true;
}

void ListPanel::EndTyping() {
    // The timer repeats until it is killed, even if there is no typed text left to clear.
    system_->KillTimer(window_, kTypingTimer);
    if (typed_.empty()) return;
    typed_.clear();
    Invalidate();
}

bool ListPanel::OnKeyDown(uint32_t key) {
    if (PageKey(key)) return true;
    if (key == VK_UP) {
        MoveSelection(-1);
        return true;
    }
    if (key == VK_DOWN) {
        MoveSelection(1);
        return true;
    }
    return false;
}

intptr_t ListPanel::OnDialogKey(const Message* pending) {
    if (!pending || pending->message != WM_KEYDOWN) return 0;
    const uint32_t key = static_cast<uint32_t>(pending->wParam);
    // The same key with the same time is the same message asked about again; acting twice would
    // move the selection two rows.
    if (pending->time == lastDialogKeyTime_ && key == lastDialogKey_) return 0;
    if (PageKey(key)) {
        // dealt with
    } else if (key == VK_DOWN) {
        MoveSelection(1);
        Notify(LIST_PANEL_DIALOG_DOWN);
    } else if (key == VK_UP) {
        MoveSelection(-1);
        Notify(LIST_PANEL_DIALOG_UP);
    } else if (parent_) {
        system_->SendMessage(parent_, WM_KEYDOWN, pending->wParam, pending->lParam);
    }
    lastDialogKeyTime_ = pending->time;
    lastDialogKey_ = key;
    // The key is dealt with here; it must not come again as WM_KEYDOWN.
    return 0;
}

intptr_t ListPanel::WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
    if (!window_) window_ = window;  // messages during CreateWindow
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased: OnPaint covers it, and erasing first would flicker.
            return 1;
        case WM_SIZE:
            OnSize(XFromLParam(lParam), YFromLParam(lParam));
            return 0;
        case WM_VSCROLL:
            OnVScroll(LoWord(wParam), static_cast<int16_t>(HiWord(wParam)));
            return 0;
        case WM_LBUTTONDOWN:
            OnStylusDown(XFromLParam(lParam), YFromLParam(lParam));
            return 0;
        case WM_LBUTTONUP:
            OnStylusUp(XFromLParam(lParam), YFromLParam(lParam));
            return 0;
        case WM_MOUSEMOVE:
            OnStylusMove(YFromLParam(lParam));
            return 0;
        case WM_KEYDOWN:
            if (OnKeyDown(static_cast<uint32_t>(wParam))) return 0;
            // Keys the list does not use go up to the parent, with its answer returned as the
            // panel's own.
            if (parent_) return system_->SendMessage(parent_, message, wParam, lParam);
            return 0;
        case WM_CHAR:
            TypeToFind(static_cast<char16_t>(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == kTypingTimer) EndTyping();
            return 0;
        case WM_MOUSEWHEEL:
            // The high word is signed: 0xFF88 has to become -120, not 65416, for the list to
            // scroll down.
            OnWheel(static_cast<int16_t>(HiWord(wParam)));
            return 0;
        case WM_KEYUP:
            if (parent_) return system_->SendMessage(parent_, message, wParam, lParam);
            return 0;
        case WM_GETDLGCODE:
            return OnDialogKey(reinterpret_cast<const Message*>(lParam));
        case WM_DESTROY:
            // From here on Invalidate, Notify and the scroll bar updates return early instead of
            // using a dead handle.
            window_ = 0;
            return 0;
        default:
            break;
    }
    return system_->DefWindowProc(window, message, wParam, lParam);
}

}  // namespace melodeck
