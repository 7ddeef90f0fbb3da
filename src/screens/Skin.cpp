/*
 * Reads a skin's XML file into fixed tables of images, rectangles, text styles and colours, which
 * the getters then look up by element number. Parse empties the tables, works out the global font,
 * and walks the views, each of which owns a range of element numbers per table. Font values are
 * layered by copying: global, view, then element, each followed by its language element, with
 * later attributes winning. Image files are only collected during the walk and are loaded together
 * at the end through cache_.
 */
#include "screens/Skin.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/canvas/Font.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "settings/XmlElement.h"
#include "settings/XmlParser.h"

namespace melodeck {
namespace {

// The order is the state number: index 0 is the up image, 1 down, 2 disable. ReadImages and the
// lookups rely on it.
constexpr std::array<std::u16string_view, kSkinImageStates> kStateNames{u"up", u"down", u"disable"};

bool InRange(int element, int count) {
    return element >= 0 && element < count;
}

std::size_t Index(int element) {
    return static_cast<std::size_t>(element);
}

// A number of the skin held to what a screen can hold.
int Coordinate(const XmlElement& element, std::u16string_view name, int defaultValue) {
    return ClampCoordinate(GetAttributeInt(element, name, defaultValue));
}

// "x", "y", "w", "h" as a rectangle, each defaulting to the given one's value.
Rect ReadRect(const XmlElement& element, const Rect& defaults) {
    return Rect::FromSize(
        Coordinate(element, u"x", defaults.left), Coordinate(element, u"y", defaults.top),
        Coordinate(element, u"w", defaults.Width()), Coordinate(element, u"h", defaults.Height()));
}

}  // namespace

Skin::Skin(const DeviceFileSystem& files, uint16_t languageId)
    : files_(files),
      languageId_(languageId),
      languageElement_(SkinLanguageElementName(languageId)),
      cache_(files) {}

void Skin::Clear() {
    images_.fill(SkinImageElement{});
    rects_.fill(Rect{});
    texts_.fill(SkinTextStyle{});
    colors_.fill(0);
}

bool Skin::Parse(std::u16string_view devicePath) {
    Clear();
    // The folder keeps its backslash so that image names can simply be appended:
    // \skins\mm_skin.xml gives \skins\. A path without a backslash gives an empty folder, and
    // image names are then used as written.
    const auto slash = devicePath.find_last_of(u'\\');
    folder_ = slash == std::u16string_view::npos ? std::u16string()
                                                 : std::u16string(devicePath.substr(0, slash + 1));
    std::unique_ptr<XmlElement> root;
    // The tables are already cleared here, so a failed parse leaves an empty skin, not the
    // previous one.
    if (!ParseXmlFile(files_, devicePath, &root) || !root) {
        diag::Report("Skin::Parse: cannot read %s", text::ToUtf8(devicePath).c_str());
        return false;
    }

    // Built-in defaults, then the root's text element, then its language element.
    TextDefaults global;
    if (XmlElement* text = root->FindChild(u"text")) {
        // No format is read at this level; ReadTexts starts every view with format 0.
        ReadFont(*text, &global, false);
        if (XmlElement* language = text->FindChild(languageElement_)) {
            ReadFont(*language, &global, false);
        }
    }

    std::vector<ImageFile> files;
    for (int v = 0; v < kSkinViewCount; ++v) {
        const SkinView& view = GetSkinView(v);
        XmlElement* element = root->FindChild(view.name);
        // A view the file leaves out is no error; its elements keep the values set by Clear.
        if (!element) continue;
        if (XmlElement* group = element->FindChild(u"image")) ReadImages(*group, view, &files);
        if (XmlElement* group = element->FindChild(u"rect")) ReadRects(*group, view);
        if (XmlElement* group = element->FindChild(u"color")) ReadColors(*group, view);
        if (XmlElement* group = element->FindChild(u"text")) ReadTexts(*group, view, global);
    }
    std::vector<std::u16string> paths;
    paths.reserve(files.size());
    for (const ImageFile& file : files) paths.push_back(file.devicePath);
    // The results are matched to files by index alone, so paths must keep the order of files and
    // LoadAll must give one result per path.
    const std::vector<const Bitmap*> loaded = cache_.LoadAll(paths);
    for (std::size_t i = 0; i < files.size(); ++i) {
        images_[Index(files[i].element)].images[Index(files[i].state)] = loaded[i];
    }
    return true;
}

// Each present attribute replaces the value and marks it as set by the skin.
void Skin::ReadFont(const XmlElement& element, TextDefaults* values, bool withFormat) const {
    SkinFont& font = values->font;
    // An absent attribute leaves both value and mask bit as inherited. If the view sets size 12
    // and weight 700 and the element only size 14, the element ends with 14 and 700, both marked
    // as set.
    if (const auto* size = element.FindAttribute(u"font_size")) {
        // The clamp is symmetric because a font height may be negative as well as positive.
        font.size = std::clamp(text::ToInt(*size), -kMaxFontHeight, kMaxFontHeight);
        font.mask |= SKIN_FONT_SIZE;
    }
    if (element.FindAttribute(u"font_color")) {
        font.colour = GetAttributeColor(element, u"font_color", font.colour);
        font.mask |= SKIN_FONT_COLOR;
    }
    if (const auto* weight = element.FindAttribute(u"weight")) {
        font.weight = text::ToInt(*weight);
        font.mask |= SKIN_FONT_WEIGHT;
    }
    if (const auto* quality = element.FindAttribute(u"quality")) {
        font.quality = text::ToInt(*quality);
        font.mask |= SKIN_FONT_QUALITY;
    }
    if (const auto* face = element.FindAttribute(u"font_name")) {
        font.face = *face;
        font.mask |= SKIN_FONT_NAME;
    }
    if (withFormat)
        values->format = static_cast<uint32_t>(
            GetAttributeInt(element, u"format", static_cast<int32_t>(values->format)));
}

void Skin::ReadImages(XmlElement& group, const SkinView& view, std::vector<ImageFile>* files) {
    // The ranges are half open: first belongs to the view, end does not.
    for (int e = view.images.first; e < view.images.end; ++e) {
        const std::u16string_view name = SkinImageName(e);
        // Numbers without a name in the table cannot be looked up in the file and are passed over.
        if (name.empty()) continue;
        XmlElement* element = group.FindChild(name);
        if (!element) continue;
        SkinImageElement& image = images_[Index(e)];
        image.position = {Coordinate(*element, u"x", 0), Coordinate(*element, u"y", 0)};
        // kNoColour doubles as the mark for no transparency, so a missing attribute turns
        // hasTransparency off in the next step.
        image.transparent = GetAttributeColor(*element, u"transparent", kNoColour);
        image.hasTransparency = image.transparent != kNoColour;
        for (int s = 0; s < kSkinImageStates; ++s) {
            const auto* file = element->FindAttribute(kStateNames[Index(s)]);
            if (!file) continue;
            // Only noted here, with element and state, so that Parse can load the files of all
            // views in one call.
            files->push_back({e, s, folder_ + *file});
        }
    }
}

void Skin::ReadRects(XmlElement& group, const SkinView& view) {
    for (int e = view.rects.first; e < view.rects.end; ++e) {
        // Coordinates missing from a present element become 0, and a missing element keeps the
        // empty rectangle from Clear.
        if (XmlElement* element = group.FindChild(SkinRectName(e))) {
            rects_[Index(e)] = ReadRect(*element, Rect{});
        }
    }
}

void Skin::ReadColors(XmlElement& group, const SkinView& view) {
    for (int e = view.colors.first; e < view.colors.end; ++e) {
        if (XmlElement* element = group.FindChild(SkinColorName(e))) {
            // An element without a value attribute reads as 0, the same as one that is absent, so
            // callers cannot tell the two apart.
            colors_[Index(e)] = GetAttributeColor(*element, u"value", 0);
        }
    }
}

void Skin::ReadTexts(XmlElement& group, const SkinView& view, const TextDefaults& global) {
    // View level: the global values (format 0), then the view's own attributes, then the
    // view's language element.
    TextDefaults viewDefaults{global.font, 0};
    ReadFont(group, &viewDefaults, true);
    if (XmlElement* language = group.FindChild(languageElement_)) {
        ReadFont(*language, &viewDefaults, true);
    }
    for (int e = view.texts.first; e < view.texts.end; ++e) {
        XmlElement* element = group.FindChild(SkinTextName(e));
        // A text element missing from the file keeps the blank style from Clear; it does not
        // receive the view's defaults.
        if (!element) continue;
        // A fresh copy for each element, so that one element's attributes do not carry over to the
        // next.
        TextDefaults values = viewDefaults;
        Rect rect = ReadRect(*element, Rect{});
        ReadFont(*element, &values, true);
        if (XmlElement* language = element->FindChild(languageElement_)) {
            // The rectangle just read supplies the defaults, so the language element need name
            // only what differs. With x 10, y 20, w 100, h 30 and a language element giving only w
            // 80, the result is 10, 20, 80, 30.
            rect = ReadRect(*language, rect);
            ReadFont(*language, &values, true);
        }
        texts_[Index(e)] = SkinTextStyle{rect, values.format, values.font};
    }
}

const Bitmap* Skin::GetImage(int element, int state) const {
    // Null stands both for numbers out of range and for a state that has no image.
    if (!InRange(element, kSkinImageCount) || !InRange(state, kSkinImageStates)) return nullptr;
    return images_[Index(element)].images[Index(state)];
}

const SkinImageElement* Skin::GetImageElement(int element) const {
    return InRange(element, kSkinImageCount) ? &images_[Index(element)] : nullptr;
}

bool Skin::GetImagePosition(int element, Point* position) const {
    if (!InRange(element, kSkinImageCount)) return false;
    // True tells only that the number is in range, not that the skin file defines the element. A
    // null output pointer is allowed and skips the copy, as in the getters below.
    if (position) *position = images_[Index(element)].position;
    return true;
}

bool Skin::GetImageTransparency(int element, bool* hasTransparency, Colour* colour) const {
    if (!InRange(element, kSkinImageCount)) return false;
    if (hasTransparency) *hasTransparency = images_[Index(element)].hasTransparency;
    if (colour) *colour = images_[Index(element)].transparent;
    return true;
}

bool Skin::GetImageSize(int element, Size* size) const {
    if (!InRange(element, kSkinImageCount)) return false;
    // The size is that of the up image, whatever the other states measure. Without an up image the
    // answer is an empty size and still true.
    const Bitmap* image = images_[Index(element)].images[0];
    if (size) *size = image ? image->GetSize() : Size{};
    return true;
}

bool Skin::GetRect(int element, Rect* rect) const {
    if (!InRange(element, kSkinRectCount)) return false;
    if (rect) *rect = rects_[Index(element)];
    return true;
}

bool Skin::GetTextStyle(int element, SkinTextStyle* style) const {
    if (!InRange(element, kSkinTextCount)) return false;
    if (style) *style = texts_[Index(element)];
    return true;
}

bool Skin::GetColor(int element, Colour* colour) const {
    if (!InRange(element, kSkinColorCount)) return false;
    if (colour) *colour = colors_[Index(element)];
    return true;
}

}  // namespace melodeck
