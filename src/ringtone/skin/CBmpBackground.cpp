/*
 * Reads a portrait and a landscape version of one image and draws the active one through the
 * shared clipped blit. SetOrientation only switches a pointer, so both versions stay loaded until
 * ReleaseImages.
 */
#include "ringtone/skin/CBmpBackground.h"

#include "ringtone/skin/TrimSkinXml.h"
#include "settings/XmlElement.h"

namespace melodeck {

CBmpBackground::CBmpBackground(TrimControlHost* host, int id) : CBmpBase(host, id) {}

void CBmpBackground::Load(const DeviceFileSystem& files, const XmlElement& element) {
    for (auto [name, layout] : {std::pair{u"defP", &portrait_}, std::pair{u"defL", &landscape_}}) {
        // A missing layout element leaves that layout as it was, empty on a first load.
        const XmlElement* def = trimskin::Child(element, name);
        if (!def) continue;
        layout->image = trimskin::Image(files, *def, u"img");
        layout->transparent = static_cast<Colour>(trimskin::Int(*def, u"clrtrans"));
        layout->bounds = trimskin::Bounds(*def);
    }
}

void CBmpBackground::ReleaseImages() {
    portrait_.image = Bitmap();
    landscape_.image = Bitmap();
}

void CBmpBackground::SetOrientation(int orientation) {
    CBmpBase::SetOrientation(orientation);
    // A square screen uses the landscape layout too.
    active_ = orientation == TRIM_PORTRAIT ? &portrait_ : &landscape_;
}

void CBmpBackground::Draw(Canvas& canvas, const Rect& update) {
    if (!active_->image.IsValid()) return;
    // Only the corner of the bounds is used: the image keeps its own size and is not scaled to the
    // skin's width and height.
    DrawClipped(canvas, active_->image, active_->image.Bounds(),
                Point{active_->bounds.left, active_->bounds.top}, update, kNoColour);
}

}  // namespace melodeck
