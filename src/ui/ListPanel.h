#pragma once
// The program's list control: a child window of class "JListPanel" that shows the keys
// of a KeyedList one per row, keeps a selection and a first visible row, scrolls with
// its vertical scroll bar, the stylus and the arrow keys, and reports to its parent as
// WM_COMMAND (high word: LIST_PANEL_*, low word: the control id, lParam: the panel's
// window). Screens derive from it and override the three drawing steps; the base draws
// plain text rows.
//
// Every paint draws on the panel's off-screen canvas: DrawBackground, DrawRow for each
// visible row (until one returns false), DrawForeground, whose base copies the canvas
// to the window. The list's user lock is held from DrawBackground to the end of
// DrawForeground, so an owner filling the list on another thread waits for the paint.
//
// Besides the arrow keys, Page Up/Down move the selection by a page, Home/End to the
// first and last row, and the wheel scrolls the rows (the selection stays). Letters typed
// within a second of each other select the first row whose key starts with them, case
// and accents aside; the typed text shows over the rows until the second is over. Digits
// are commands of the program: they go to the parent like every other key.
//
// The stylus takes the capture while it is down, so a release outside the panel still
// ends the press; points above the panel are no row.
//
// Threads: the UI thread only. The list itself may be filled by other threads under its
// user lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "containers/KeyedList.h"
#include "platform/canvas/BitmapCanvas.h"
#include "platform/canvas/Font.h"
#include "platform/window/WindowSystem.h"

namespace melodeck {

class Bitmap;

// Notification codes (high word of the WM_COMMAND wParam).
inline constexpr uint16_t LIST_PANEL_TAP = 1;           // stylus up on the row it went down on
inline constexpr uint16_t LIST_PANEL_TAP_AND_HOLD = 2;  // context menu at ContextPoint()
inline constexpr uint16_t LIST_PANEL_STYLUS = 3;        // stylus down on a row, and up after it
inline constexpr uint16_t LIST_PANEL_DIALOG_UP = 5;     // Up moved the selection in a dialog
inline constexpr uint16_t LIST_PANEL_DIALOG_DOWN = 6;   // Down moved it in a dialog

inline constexpr char16_t kListPanelClass[] = u"JListPanel";
inline constexpr uint32_t kListPanelStyle = 0x50200000;  // child, visible, vertical scroll bar

class ListPanel : public WindowProcedure {
  public:
    ListPanel();
    ~ListPanel() override;
    ListPanel(const ListPanel&) = delete;
    ListPanel& operator=(const ListPanel&) = delete;

    // Creates the visible child window at size 0. False when it cannot be created or
    // the panel already has a window.
    bool Create(WindowSystem& system, WindowHandle parent, uint32_t id,
                std::u16string_view text = {});
    // Destroys the window (never the list).
    void Destroy();

    WindowHandle Window() const { return window_; }
    uint32_t Id() const { return id_; }
    bool IsCreated() const { return window_ != 0; }

    // Shows `list` (null clears it; not owned); a selection beyond the last row moves to
    // the last row (0 for an empty list); the scroll range follows.
    void SetItems(KeyedList* list);
    KeyedList* Items() const { return items_; }
    // Null face: keep the current one; height 0: keep the current one.
    void SetFont(const std::u16string* face, int height);
    // Ignored (returns the current selection) when i is out of range, equals the
    // selection, or there is no list or window. Otherwise selects i and scrolls just
    // enough to show it. The caller repaints.
    int SetSelection(int i);
    // The previous or next row, wrapping at the ends (the Up and Down keys); the panel
    // is invalidated.
    void MoveUp() { MoveSelection(-1); }
    void MoveDown() { MoveSelection(1); }
    // Page Up/Down move the selection and the rows by a page, Home and End to the first
    // and last row; the panel is invalidated. False for other keys. The panel does this
    // for the keys it gets; a parent that takes the keys itself calls these.
    bool PageKey(uint32_t key);
    // One typed unit: a letter (or a space after one) extends the typed text and selects
    // the first row that starts with it; anything else is ignored (false).
    bool TypeToFind(char16_t unit);
    void SetFirstVisible(int i);
    int Selection() const { return selection_; }
    int FirstVisible() const { return firstVisible_; }
    int RowsPerPage() const { return rowsPerPage_; }
    bool SelectedItem(KeyedEntry* entry) const;
    // The letters typed to find a row; empty when none are shown.
    const std::u16string& TypedText() const { return typed_; }
    // Screen point of the last tap and hold.
    Point ContextPoint() const { return contextPoint_; }

    void SetTapAndHold(bool on) { tapAndHold_ = on; }
    bool TapAndHold() const { return tapAndHold_; }
    void SetShowSelection(bool on) { showSelection_ = on; }
    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight_; }
    void SetColours(Colour background, Colour selection, Colour text, Colour selectedText);
    void SetTextIndent(int indent) { textIndent_ = indent; }
    // Images are not owned (the skin keeps them).
    void SetBackgroundImage(const Bitmap* image) { backgroundImage_ = image; }
    void SetSelectionImage(const Bitmap* image) { selectionImage_ = image; }

    void Invalidate();

    intptr_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) override;

  protected:
    // The drawing steps. `canvas` is the panel's off-screen canvas.
    virtual void DrawBackground(Canvas& canvas, const Rect& paint);
    // False stops the row loop.
    virtual bool DrawRow(Canvas& canvas, int index, const Rect& row);
    virtual void DrawForeground(Canvas& canvas, const Rect& paint);

    // Sends WM_COMMAND (code, id) to the parent.
    void Notify(uint16_t code);
    WindowSystem* System() const { return system_; }
    const Font& CurrentFont() const { return font_; }
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }
    Colour TextColour() const { return textColour_; }
    Colour BackgroundColour() const { return backgroundColour_; }
    Colour SelectionColour() const { return selectionColour_; }
    const Bitmap* BackgroundImage() const { return backgroundImage_; }
    const Bitmap* SelectionImage() const { return selectionImage_; }
    Colour SelectedTextColour() const { return selectedTextColour_; }
    int TextIndent() const { return textIndent_; }
    bool ShowsSelection() const { return showSelection_; }
    // Row count of the list (0 without one).
    int Count() const;

  private:
    void OnPaint();
    void OnSize(int width, int height);
    void UpdateScrollRange();
    void OnVScroll(uint32_t code, int position);
    void OnStylusDown(int x, int y);
    void OnStylusUp(int x, int y);
    void OnStylusMove(int y);
    bool OnKeyDown(uint32_t key);
    void OnWheel(int delta);
    void EndTyping();
    void DrawTyped(Canvas& canvas);
    // Selects `row` with `first` as the first visible row (both clamped).
    void ShowRow(int row, int first);
    intptr_t OnDialogKey(const Message* pending);
    int RowAt(int y) const;
    void MoveSelection(int step);
    void SetScrollPosition();
    void ClampRows(int count);

    WindowSystem* system_ = nullptr;
    WindowHandle window_ = 0;
    WindowHandle parent_ = 0;
    uint32_t id_ = 0;

    KeyedList* items_ = nullptr;
    int selection_ = 0;
    int rowsPerPage_ = 0;
    int firstVisible_ = 0;
    bool pressed_ = false;
    int pressedRow_ = 0;
    int width_ = 0;
    int height_ = 0;
    int rowHeight_ = 18;
    Colour backgroundColour_ = 0xFFFFFF;
    Colour selectionColour_ = 0x80E080;
    bool fontChanged_ = true;
    std::u16string fontFace_;
    int fontHeight_ = 18;
    Colour textColour_ = 0;
    Colour selectedTextColour_ = 0;
    int textIndent_ = 0;
    const Bitmap* selectionImage_ = nullptr;
    const Bitmap* backgroundImage_ = nullptr;
    bool tapAndHold_ = false;
    Point contextPoint_;
    bool showSelection_ = true;
    uint32_t lastDialogKeyTime_ = 0;
    uint32_t lastDialogKey_ = 0;
    int wheelRest_ = 0;       // wheel delta short of a notch (fine-grained wheels)
    std::u16string typed_;    // the letters typed so far; shown while not empty
    uint32_t typedTime_ = 0;  // clock tick of the last letter
    Font typedFont_;
    Font font_;
    OffscreenCanvas canvas_;
    Canvas* windowCanvas_ = nullptr;  // the window's canvas during a paint
};

}  // namespace melodeck
