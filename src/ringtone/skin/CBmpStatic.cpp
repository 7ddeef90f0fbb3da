/*
 * Draws one line of text with a font built for the active layout. Load reads both layouts and
 * SetOrientation turns the chosen one into a font, without which Draw paints nothing. SetText only
 * stores the text and asks for a repaint.
 */
#include "ringtone/skin/CBmpStatic.h"

#include "ringtone/skin/TrimSkinXml.h"
#include "settings/XmlElement.h"

namespace melodeck {

uint32_t TrimAlignFormat(int align) {
    // DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX makes an ampersand
    // show as itself.
    const uint32_t base = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (align == 2) return base | DT_RIGHT;
    if (align == 6) return base | DT_CENTER;
    return base | DT_LEFT;
}

CBmpStatic::CBmpStatic(TrimControlHost* host, int id) : CBmpBase(host, id) {}

void CBmpStatic::Load(const XmlElement& element, std::u16string_view languageElement) {
    for (auto [name, layout] : {std::pair{u"defP", &portrait_}, std::pair{u"defL", &landscape_}}) {
        const XmlElement* def = trimskin::Child(element, name);
        if (!def) continue;
        layout->bounds = trimskin::Bounds(*def);
        layout->antialias = trimskin::Int(*def, u"ftaa");
        layout->colour = static_cast<Colour>(trimskin::Int(*def, u"ftclr"));
        layout->background = static_cast<Colour>(trimskin::Int(*def, u"bgclr"));
        // Only face, size, weight and alignment can vary by language; colour and smoothing were
        // read from the layout itself.
        const XmlElement& font = trimskin::FontSource(*def, languageElement);
        layout->face = trimskin::String(font, u"ftface");
        layout->size = trimskin::Int(font, u"ftsz");
        layout->weight = trimskin::Int(font, u"ftweight");
        layout->align = trimskin::Int(font, u"align");
    }
    // The font has to be rebuilt from the attributes just read.
    SetOrientation(orientation_);
}

void CBmpStatic::SetText(std::u16string_view text) {
    if (text == text_) return;
    text_ = std::u16string(text);
    InvalidateRect(active_->bounds);
}

void CBmpStatic::SetOrientation(int orientation) {
    CBmpBase::SetOrientation(orientation);
    active_ = orientation == TRIM_PORTRAIT ? &portrait_ : &landscape_;
    FontSpec spec;
    spec.face = active_->face;
    spec.height = active_->size;
    spec.weight = active_->weight;
    // Smoothed (ClearType) text when "ftaa" is 1; character set 255 (OEM) has no
    // counterpart here.
    spec.quality = active_->antialias == 1 ? FONT_QUALITY_CLEARTYPE : FONT_QUALITY_DEFAULT;
    Font font;
    // When creation fails, the previous font stays in use.
    if (Font::Create(spec, &font)) font_ = std::move(font);
}

// The text and layouts stay; the next SetOrientation builds the font again.
void CBmpStatic::ReleaseImages() {
    font_ = Font();
}

void CBmpStatic::Draw(Canvas& canvas, const Rect& update) {
    const Rect& bounds = active_->bounds;
    if (text_.empty() || !font_.IsValid() || !bounds.Intersects(update)) return;
    const Rect old = canvas.GetClip();
    // Narrows the caller's clip instead of replacing it, and the old one is put back after
    // drawing.
    canvas.SetClip(old.Intersect(update).Intersect(bounds));
    canvas.DrawText(font_, text_, bounds, TrimAlignFormat(active_->align), active_->colour);
    canvas.SetClip(old);
}

}  // namespace melodeck
