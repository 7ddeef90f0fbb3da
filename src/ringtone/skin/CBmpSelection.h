#pragma once
// The trimmer's item list ("selection"): rows of two text lines and an icon each, one
// selected. The selected row has two zones that act as the Left and Right keys (the
// "backward" and "forward" rectangles, relative to the row). Row height = control
// height / item count.
//
// Keys: Up and Down move the selection with wrap-around and are handled; Enter, Left and
// Right mark the row pressed on its main zone, backward or forward zone and are left to
// the dialog as well; a key-up clears the pressed look. Auto-repeated key-downs are not
// handled. Pointer: a press on a row selects it (notification 0, also when it was
// selected already), marks it pressed and sends the dialog Left, Right or Enter; the
// release sends the matching key-up.
//
// Threads: the dialog's thread only.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Font.h"
#include "platform/canvas/ImageList.h"
#include "ringtone/skin/CBmpBase.h"

namespace melodeck {

class DeviceFileSystem;
class XmlElement;

class CBmpSelection final : public CBmpBase {
  public:
    enum Zone { ZONE_ROW = 0, ZONE_BACKWARD = 1, ZONE_FORWARD = 2 };

    struct TextLine {
        Rect rect;  // relative to the row
        int align = 0;
        Colour active = 0;    // colour on the selected row
        Colour inactive = 0;  // on the others
        std::u16string face;
        int size = 0;
        int weight = 0;
        int antialias = 0;
    };

    struct Layout {
        Rect bounds;
        Colour transparent = 0;
        Bitmap selectedNeutral, selectedDown, unselected;
        std::array<TextLine, 2> lines;
        Rect backward;  // relative to the row
        Rect forward;
        Size iconSize;
        std::unique_ptr<ImageList> icons;
        std::array<Font, 2> fonts;
    };

    struct Item {
        std::array<std::u16string, 2> lines;
        int selectedIcon = -1;    // "selectedneutimgid"
        int pressedIcon = -1;     // "selecteddownimgid"
        int unselectedIcon = -1;  // "unselectedimgid"
    };

    CBmpSelection(TrimControlHost* host, int id);
    ~CBmpSelection() override;
    // Images are read through `files`.
    void Load(const DeviceFileSystem& files, const XmlElement& element,
              std::u16string_view languageElement);

    int Count() const { return static_cast<int>(items_.size()); }
    int Selected() const { return selected_; }
    // Selects another item: both rows are redrawn and notification 0 posted. False for
    // an index out of range or the selected one.
    bool Select(int index);
    void SetItemText(int index, int line, std::u16string_view text);
    const Item* GetItem(int index) const;
    bool IsPressed() const { return pressed_; }
    int PressedZone() const { return zone_; }
    // The rectangle of a row on the screen (empty for an index out of range).
    Rect RowRect(int index) const;
    Rect ZoneRect(int index, int zone) const;

    void ReleaseImages() override;
    void SetOrientation(int orientation) override;
    void Draw(Canvas& canvas, const Rect& update) override;
    bool OnKeyDown(uint32_t key, intptr_t keyData) override;
    bool OnKeyUp(uint32_t key, intptr_t keyData) override;
    bool OnPointerDown(int x, int y) override;
    bool OnPointerMove(int x, int y) override;
    bool OnPointerUp(int x, int y) override;
    Rect Bounds() const override { return active_->bounds; }
    const Layout& ActiveLayout() const { return *active_; }

  private:
    int RowHeight() const;
    void RedrawRow(int index) const;
    void Press(int zone);
    static uint32_t KeyOfZone(int zone);

    Layout portrait_;
    Layout landscape_;
    Layout* active_ = &portrait_;
    std::vector<Item> items_;
    int selected_ = 0;
    int zone_ = ZONE_ROW;
    bool pressed_ = false;
    bool tracking_ = false;
};

}  // namespace melodeck
