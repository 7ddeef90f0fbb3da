/*
 * Shows two modal dialogs drawn by the toolkit: a message box with one or two buttons and a
 * full-screen dialog with one edit field. Each public function sets up a ModalOwner, creates a
 * window object that is its own window procedure, and runs the modal loop until that object
 * reports Done. Input handlers do not close the window; they call End, which keeps the first
 * result and sets the flag the loop polls. The window itself is destroyed by the object's
 * destructor, after the result has been read.
 */
#include "platform/window/Dialogs.h"

#include <memory>
#include <vector>

#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/Font.h"
#include "platform/text/Text.h"
#include "platform/window/EditControl.h"
#include "platform/window/MenuBar.h"
#include "platform/window/ModalOwner.h"

namespace melodeck {
namespace {

constexpr int kCaptionHeight = 44;
constexpr int kButtonHeight = 48;
constexpr int kMargin = 16;
constexpr int kIconSize = 40;

struct ButtonTexts {
    const char16_t* ok;
    const char16_t* cancel;
    const char16_t* yes;
    const char16_t* no;
};

// The toolkit's own captions in the user-interface language: German for every German
// sublanguage, English for the rest.
ButtonTexts ButtonTextsFor(uint16_t language) {
    // The low ten bits hold the primary language, so 0x0407 and 0x0807 both give 7 and get German
    // texts, while 0x0409 gives 9 and gets English.
    constexpr uint16_t kPrimaryMask = 0x03FF, kGerman = 0x07;
    if ((language & kPrimaryMask) == kGerman) return {u"OK", u"Abbrechen", u"Ja", u"Nein"};
    return {u"OK", u"Cancel", u"Yes", u"No"};
}

// A message box that lays out, paints and hit-tests its own buttons; they are not child windows.
// The object must outlive its window, which calls back into it.
class MessageBoxWindow final : public WindowProcedure {
  public:
    MessageBoxWindow(WindowSystem& system, std::u16string_view text, std::u16string_view caption,
                     uint32_t style)
        : system_(system), text_(text), caption_(caption), style_(style) {
        Font::Create({system.Theme().face, 24, 0, 0}, &font_);
        Font::Create({system.Theme().face, 24, 700, 0}, &bold_);
        const ButtonTexts texts = ButtonTextsFor(system.Language());
        // The low four bits of the style choose the buttons and the next four the icon. A button
        // set not listed here gets a single OK.
        switch (style & 0xF) {
            case MB_OKCANCEL:
                buttons_ = {{IDOK, texts.ok}, {IDCANCEL, texts.cancel}};
                break;
            case MB_YESNO:
                buttons_ = {{IDYES, texts.yes}, {IDNO, texts.no}};
                break;
            default:
                buttons_ = {{IDOK, texts.ok}};
                break;
        }
        // The last button is the answer for closing or escaping: Cancel, No, or OK in a box with
        // nothing else, so closing a plain notice returns IDOK.
        cancelResult_ = buttons_.back().first;
    }

    bool Create(WindowHandle owner) {
        // Layout needs the fonts from the constructor and the screen size but no window, so it can
        // run before CreateWindow.
        const Rect frame = Layout();
        WindowCreateInfo info;
        info.className = u"Dialog";
        info.title = caption_;
        info.style = WS_POPUP | WS_VISIBLE;
        info.x = frame.left;
        info.y = frame.top;
        info.width = frame.Width();
        info.height = frame.Height();
        info.parent = owner;
        info.procedure = this;
        window_ = system_.CreateWindow(info);
        return window_ != 0;
    }

    ~MessageBoxWindow() override {
        // window_ is already 0 if the window was destroyed from outside, which prevents a second
        // DestroyWindow.
        if (window_ != 0) system_.DestroyWindow(window_);
    }

    bool Done() const { return done_; }
    int Result() const { return result_; }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        switch (message) {
            case WM_PAINT:
                Paint();
                return 0;
            case WM_KEYDOWN:
                switch (wParam) {
                    case VK_RETURN:
                        // Enter takes the focused button, while F1 and F2 take the first button
                        // and the cancelling one wherever the focus is.
                        End(buttons_[focus_].first);
                        return 0;
                    case VK_F1:
                        End(buttons_.front().first);
                        return 0;
                    case VK_F2:
                    case VK_ESCAPE:
                        End(cancelResult_);
                        return 0;
                    case VK_LEFT:
                    case VK_RIGHT:
                        // With at most two buttons, a step left and a step right reach the same
                        // one; a third button would need a direction here.
                        focus_ = (focus_ + 1) % buttons_.size();
                        system_.InvalidateRect(window);
                        return 0;
                    default:
                        return 0;
                }
            case WM_LBUTTONDOWN:
                // Remembers the button under the press, or -1 for none; nothing is answered until
                // the release.
                pressed_ = ButtonAt({XFromLParam(lParam), YFromLParam(lParam)});
                return 0;
            case WM_LBUTTONUP: {
                int hit = ButtonAt({XFromLParam(lParam), YFromLParam(lParam)});
                // Press and release must hit the same button, so sliding off it before letting go
                // cancels the click. The test for hit >= 0 keeps a press and release outside all
                // buttons from matching as -1.
                if (hit >= 0 && hit == pressed_) End(buttons_[static_cast<std::size_t>(hit)].first);
                pressed_ = -1;
                return 0;
            }
            case WM_COMMAND: {
                int id = LoWord(wParam);
                // Only ids of the box's own buttons end it directly. IDNO sent to an OK/Cancel box
                // matches none and ends it with IDCANCEL through the test below; IDCANCEL sent to
                // a plain OK box gives IDOK.
                for (const auto& b : buttons_) {
                    if (b.first == id) End(id);
                }
                // Cancel or No from outside ends a box that has neither as itself.
                if ((id == IDCANCEL || id == IDNO) && !done_) End(cancelResult_);
                return 0;
            }
            case WM_CLOSE:
                End(cancelResult_);
                return 0;
            case WM_DISPLAYCHANGE:
                // Layout also renews textRect_, which the repaint uses, so the text wraps to the
                // new width.
                system_.MoveWindow(window, Layout());
                system_.InvalidateRect(window);
                return 0;
            case WM_DESTROY:
                // The window is going away by itself or from the destructor. The handle is cleared
                // so it is not destroyed again, and a box without an answer gets one, since the
                // modal loop waits for Done.
                window_ = 0;
                if (!done_) End(cancelResult_);
                return 0;
            default:
                return system_.DefWindowProc(window, message, wParam, lParam);
        }
    }

  private:
    uint32_t Icon() const { return style_ & 0xF0; }
    // The box across the screen's width, centred vertically (again when it turns); sets
    // the text's rectangle.
    Rect Layout() {
        Size screen = system_.ScreenSize();
        int width = screen.width - 2 * kMargin;
        // In client coordinates. On a screen 480 wide the box is 448 wide; with an icon the text
        // runs from 72 to 432. Left and right must be set before measuring, because they decide
        // where the lines break; the bottom follows from the result.
        textRect_ = {kMargin + (Icon() != 0 ? kIconSize + kMargin : 0), kCaptionHeight + kMargin,
                     width - kMargin, 0};
        Rect measured;
        OffscreenMeasure(&measured);
        // At least as tall as the icon, so a one-line text does not let the icon run into the
        // buttons.
        int textHeight = std::max(measured.Height(), Icon() != 0 ? kIconSize : 0);
        textRect_.bottom = textRect_.top + textHeight;
        // A text 58 high gives 44 + 16 + 58 + 16 + 48 + 16 = 198, so on a screen 800 high the box
        // starts at 301.
        int height = kCaptionHeight + kMargin + textHeight + kMargin + kButtonHeight + kMargin;
        // A very long text cannot make the box taller than the screen; the buttons are placed from
        // the bottom edge and so stay visible.
        height = std::min(height, screen.height);
        return Rect::FromSize(kMargin, std::max(0, (screen.height - height) / 2), width, height);
    }
    void End(int result) {
        // The first answer stands. The WM_DESTROY that follows, or input still queued, cannot
        // change it.
        if (done_) return;
        done_ = true;
        result_ = result;
    }
    void OffscreenMeasure(Rect* extent) {
        // DT_CALCRECT measures without drawing, so a canvas of one pixel is enough; 10000 just
        // leaves the height open.
        OffscreenCanvas scratch(1, 1);
        scratch.DrawText(font_, text_, {textRect_.left, textRect_.top, textRect_.right, 10000},
                         DT_WORDBREAK | DT_CALCRECT, 0, extent);
    }
    // Painting and hit-testing both use this rectangle, so what is drawn is what can be pressed.
    // It reads the client area and needs an existing window.
    Rect ButtonRect(std::size_t i) const {
        Rect client = system_.GetClientRect(window_);
        int count = static_cast<int>(buttons_.size());
        // n buttons share the width with n + 1 margins: in a client area 448 wide, two buttons get
        // (448 - 48) / 2 = 200 each and start at 16 and 232.
        int width = (client.Width() - kMargin * (count + 1)) / count;
        int left = kMargin + static_cast<int>(i) * (width + kMargin);
        int top = client.bottom - kMargin - kButtonHeight;
        return {left, top, left + width, top + kButtonHeight};
    }
    int ButtonAt(Point p) const {
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (ButtonRect(i).Contains(p)) return static_cast<int>(i);
        }
        return -1;
    }
    void Paint() {
        PaintContext paint(system_, window_);
        Canvas& canvas = paint.canvas();
        Rect client = system_.GetClientRect(window_);
        const ToolkitTheme& theme = system_.Theme();
        canvas.Fill(client, theme.surface);
        canvas.Frame(client, 2, theme.frame);
        // Inset by the frame's two pixels, so the caption bar does not paint over the frame.
        canvas.Fill({2, 2, client.right - 2, kCaptionHeight}, theme.accent);
        canvas.DrawText(bold_, caption_, {kMargin, 0, client.right - kMargin, kCaptionHeight},
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, theme.accentText);
        if (Icon() != 0) {
            Rect icon = Rect::FromSize(kMargin, kCaptionHeight + kMargin, kIconSize, kIconSize);
            Colour colour = Icon() == MB_ICONEXCLAMATION ? theme.warning : theme.accent;
            canvas.Fill(icon, colour);
            // Any icon style other than question and exclamation is shown as information.
            const char16_t* glyph = Icon() == MB_ICONQUESTION      ? u"?"
                                    : Icon() == MB_ICONEXCLAMATION ? u"!"
                                                                   : u"i";
            canvas.DrawText(bold_, glyph, icon, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                            theme.accentText);
        }
        // Same font, width and word breaking as in OffscreenMeasure, so the lines fall as they
        // were measured.
        canvas.DrawText(font_, text_, textRect_, DT_WORDBREAK, theme.text);
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            Rect r = ButtonRect(i);
            bool focused = i == focus_;
            canvas.Fill(r, focused ? theme.accent : theme.control);
            canvas.Frame(r, 1, theme.frame);
            canvas.DrawText(bold_, buttons_[i].second, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                            focused ? theme.accentText : theme.controlText);
        }
    }

    WindowSystem& system_;
    std::u16string text_;
    std::u16string caption_;
    uint32_t style_;
    std::vector<std::pair<int, std::u16string>> buttons_;
    // The constructor replaces this with the id of the last button.
    int cancelResult_ = IDCANCEL;
    std::size_t focus_ = 0;
    int pressed_ = -1;
    // In client coordinates; set by Layout and used by Paint.
    Rect textRect_;
    // 0 before Create succeeds and again after WM_DESTROY.
    WindowHandle window_ = 0;
    bool done_ = false;
    int result_ = 0;
    Font font_;
    Font bold_;
};

// The edit dialog: a caption, a prompt, one edit field and a menu bar with soft keys. The caller's
// callbacks in the options can refuse OK, react to each change and handle further commands.
class EditDialogWindow final : public WindowProcedure {
  public:
    EditDialogWindow(WindowSystem& system, const EditDialogOptions& options)
        : system_(system), options_(options) {
        Font::Create({system.Theme().face, 24, 0, 0}, &font_);
        Font::Create({system.Theme().face, 24, 700, 0}, &bold_);
    }
    ~EditDialogWindow() override {
        // The field and the bar were built on window_, so they are released while it still exists.
        edit_.reset();
        bar_.reset();
        if (window_ != 0) system_.DestroyWindow(window_);
    }

    bool Create(WindowHandle owner) {
        WindowCreateInfo info;
        info.className = u"Dialog";
        info.title = options_.caption;
        // Without WS_VISIBLE: the window is shown further down, once its children are in place, so
        // it does not appear half built.
        info.style = WS_POPUP;
        info.parent = owner;
        info.procedure = this;
        window_ = system_.CreateWindow(info);  // covers the screen
        if (window_ == 0) return false;
        MenuBarResource keys;
        // The caller's soft keys replace the default pair completely; to finish the dialog they
        // must send IDOK, IDCANCEL or IDNO, as other ids go to onCommand.
        if (options_.softKeys != nullptr) {
            keys = *options_.softKeys;
        } else {
            const ButtonTexts texts = ButtonTextsFor(system_.Language());
            keys.left = {static_cast<uint32_t>(IDOK), texts.ok, {}};
            keys.right = {static_cast<uint32_t>(IDCANCEL), texts.cancel, {}};
        }
        bar_ = std::make_unique<MenuBar>(system_, window_, keys);
        // Goes with the WM_HOTKEY case of WindowProc, where Back either deletes a character or
        // cancels.
        bar_->OverrideBackKey(true);
        Rect client = system_.GetClientRect(window_);
        WindowCreateInfo label;
        label.className = u"static";
        label.title = options_.prompt;
        label.style = WS_CHILD | WS_VISIBLE;
        label.x = kMargin;
        label.y = kCaptionHeight + kMargin;
        label.width = client.Width() - 2 * kMargin;
        label.height = 34;
        label.parent = window_;
        // Paint finds the label again by this id, so it has to differ from the ids of the other
        // children.
        label.id = options_.promptId;
        system_.CreateWindow(label);
        // The rows stack from the caption down: the label starts at 44 + 16 = 60 and is 34 high,
        // so the field starts at 60 + 34 + 8 = 102.
        edit_ = std::make_unique<EditControl>(
            system_, window_, options_.editId,
            Rect::FromSize(kMargin, label.y + label.height + 8, label.width, 44), options_.text,
            options_.maxLength);
        edit_->SelectAll();
        system_.ShowWindow(window_, SW_SHOW);
        system_.SetFocus(edit_->Window());
        // Reports the starting text once, so onChange can set the soft keys before the user types
        // anything. A change notice that came while edit_ was still being built would have been
        // dropped by Changed.
        Changed();
        return true;
    }

    bool Done() const { return done_; }
    int Result() const { return result_; }
    std::u16string Text() const { return edit_ ? edit_->Text() : std::u16string(); }

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override {
        switch (message) {
            case WM_PAINT:
                Paint();
                return 0;
            case WM_COMMAND: {
                uint16_t id = LoWord(wParam);
                // Tested before the ids, because the low word of a change notice names the control
                // and must not be read as a command.
                if (HiWord(wParam) == EN_CHANGE) {
                    Changed();
                } else if (done_) {
                    return 0;  // input queued behind the key that ended the dialog
                } else if (id == IDOK) {
                    std::u16string text = Text();
                    // Holds for an IDOK from any route, not just the soft key, so a grayed OK
                    // cannot be passed by sending the command another way.
                    if (bar_ && !bar_->IsSoftKeyEnabled(0)) return 0;  // OK is grayed
                    // onOk may return false to keep the dialog open, for example for a name it
                    // does not accept; without a callback any text is accepted.
                    if (!options_.onOk || options_.onOk(text, window)) End(IDOK, text);
                } else if (id == IDCANCEL || id == IDNO) {
                    End(IDCANCEL, {});
                } else if (options_.onCommand) {
                    // Any other id belongs to the caller, who gets the window to work with; the
                    // dialog stays open.
                    options_.onCommand(id, window);
                }
                return 0;
            }
            case WM_HOTKEY:
                // Back deletes in the field; on an empty field it cancels.
                if (HiWord(static_cast<uintptr_t>(lParam)) == VK_ESCAPE &&
                    (LoWord(static_cast<uintptr_t>(lParam)) & MOD_KEYUP) == 0) {
                    // Key releases are filtered out above, so one press deletes one time.
                    // Backspace returning false means there was nothing to delete.
                    if (!edit_ || !edit_->Backspace()) End(IDCANCEL, {});
                }
                return 0;
            case WM_KEYDOWN:
                // Unlike the hot key, a plain Escape cancels at once, whatever the field holds.
                if (wParam == VK_ESCAPE) End(IDCANCEL, {});
                return 0;
            case WM_CLOSE:
                End(IDCANCEL, {});
                return 0;
            case WM_DESTROY:
                window_ = 0;
                // Ends the modal loop when the window is destroyed without an answer; after an
                // answer it changes nothing.
                if (!done_) End(IDCANCEL, {});
                return 0;
            default:
                return system_.DefWindowProc(window, message, wParam, lParam);
        }
    }

  private:
    void End(int result, std::u16string text) {
        if (done_) return;
        done_ = true;
        result_ = result;
        text_ = std::move(text);
    }
    void Changed() {
        // Notices can come before Create has built both parts, and the callback needs the bar as
        // well as the text.
        if (!bar_ || !edit_) return;
        if (options_.onChange) {
            options_.onChange(edit_->Text(), *bar_);
        }
    }
    void Paint() {
        PaintContext paint(system_, window_);
        Canvas& canvas = paint.canvas();
        Rect client = system_.GetClientRect(window_);
        const ToolkitTheme& theme = system_.Theme();
        canvas.Fill(client, theme.surface);
        canvas.Fill({0, 0, client.right, kCaptionHeight}, theme.accent);
        canvas.DrawText(bold_, options_.caption,
                        {kMargin, 0, client.right - kMargin, kCaptionHeight},
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, theme.accentText);
        // The prompt is read from the label window instead of the options, so a text set on the
        // label later is what gets painted.
        WindowHandle label = system_.GetDlgItem(window_, options_.promptId);
        Rect r = system_.GetWindowRect(label);
        Rect own = system_.GetWindowRect(window_);
        // Both rectangles are in screen coordinates; subtracting the dialog's origin gives the
        // position to draw at.
        r = r.Offset(-own.left, -own.top);
        canvas.DrawText(font_, system_.GetWindowText(label), r,
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, theme.text);
    }

    WindowSystem& system_;
    // A reference, not a copy: the options must live as long as the dialog. EditDialog guarantees
    // this by returning only after the dialog is gone.
    const EditDialogOptions& options_;
    WindowHandle window_ = 0;
    std::unique_ptr<MenuBar> bar_;
    std::unique_ptr<EditControl> edit_;
    bool done_ = false;
    int result_ = IDCANCEL;
    std::u16string text_;
    Font font_;
    Font bold_;
};

}  // namespace

// Returns the id of the chosen button, or 0 when the window could not be created or the modal loop
// stopped without an answer. `box` is declared after `modal`, so its window is destroyed before
// the owner is released.
int MessageBox(WindowSystem& system, WindowHandle owner, std::u16string_view text,
               std::u16string_view caption, uint32_t style) {
    ModalOwner modal(system, owner);
    MessageBoxWindow box(system, text, caption, style);
    if (!box.Create(modal.Owner())) return 0;
    if (style & MB_SETFOREGROUND) system.SetForegroundWindow(modal.Owner());
    // Only a box with an icon sounds, and the icon bits choose the kind of beep.
    if ((style & 0xF0) != 0) system.MessageBeep(style & 0xF0);
    if (!system.RunModalLoop([&] { return box.Done(); })) return 0;
    return box.Result();
}

// Returns IDCANCEL for a cancelled dialog and also when it could not be shown or the loop broke
// off. `*result` is written only for IDOK, so the caller's string is otherwise unchanged; `result`
// may be null.
int EditDialog(WindowSystem& system, WindowHandle owner, const EditDialogOptions& options,
               std::u16string* result) {
    ModalOwner modal(system, owner);
    EditDialogWindow dialog(system, options);
    if (!dialog.Create(modal.Owner())) return IDCANCEL;
    if (!system.RunModalLoop([&] { return dialog.Done(); })) return IDCANCEL;
    // The text comes from the edit control, which `dialog` owns, so it has to be read before this
    // function returns.
    if (dialog.Result() == IDOK && result != nullptr) *result = dialog.Text();
    return dialog.Result();
}

}  // namespace melodeck
