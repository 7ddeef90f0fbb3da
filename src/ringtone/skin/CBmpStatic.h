#pragma once
// The trimmer's static text ("static"): one line of text in its rectangle, vertically
// centred, aligned by "align" (2 right, 6 centred, else left), cut with an ellipsis
// when too long, drawn transparently in "ftclr". SetOrientation builds the font of the
// active layout ("ftsz" as the font height, "ftweight", smoothed when "ftaa" is 1).
//
// Threads: the dialog's thread only.
#include <string>
#include <string_view>

#include "platform/canvas/Font.h"
#include "ringtone/skin/CBmpBase.h"

namespace melodeck {

class XmlElement;

// The text-drawing flags of an "align" value.
uint32_t TrimAlignFormat(int align);

class CBmpStatic final : public CBmpBase {
  public:
    struct Layout {
        Rect bounds;
        int antialias = 0;      // "ftaa"
        Colour colour = 0;      // "ftclr"
        Colour background = 0;  // "bgclr": kept; the text is drawn transparently
        std::u16string face;    // "ftface"
        int size = 0;           // "ftsz"
        int weight = 0;         // "ftweight"
        int align = 0;
    };

    CBmpStatic(TrimControlHost* host, int id);
    // Font attributes come from the layout's `languageElement` child when it has one.
    void Load(const XmlElement& element, std::u16string_view languageElement);

    // Invalidates the control when the text differs from the current one.
    void SetText(std::u16string_view text);
    const std::u16string& Text() const { return text_; }

    void SetOrientation(int orientation) override;
    void ReleaseImages() override;
    void Draw(Canvas& canvas, const Rect& update) override;
    Rect Bounds() const override { return active_->bounds; }
    const Layout& ActiveLayout() const { return *active_; }
    const Font& CurrentFont() const { return font_; }

  private:
    Layout portrait_;
    Layout landscape_;
    Layout* active_ = &portrait_;
    Font font_;
    std::u16string text_;
};

}  // namespace melodeck
