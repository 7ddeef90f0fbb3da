/*
 * Turns the attributes of a parsed skin element into typed values. Int and String look a name up
 * through FindExact, whose null result becomes 0 or an empty string. Bounds and Edges build on
 * Coordinate, which clamps what Int reads, and Image loads the file whose path String returns.
 */
#include "ringtone/skin/TrimSkinXml.h"

#include <cstdio>

#include "platform/canvas/ImageFile.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "settings/XmlElement.h"

namespace melodeck::trimskin {

const XmlElement* Child(const XmlElement& element, std::u16string_view name) {
    for (const auto& child : element.children()) {
        if (child->name() == name) return child.get();
    }
    return nullptr;
}

// When a name occurs twice, the first attribute wins.
static const std::u16string* FindExact(const XmlElement& element, std::u16string_view name) {
    for (const auto& attribute : element.attributes()) {
        if (attribute.first == name) return &attribute.second;
    }
    return nullptr;
}

int32_t Int(const XmlElement& element, std::u16string_view name) {
    const std::u16string* value = FindExact(element, name);
    return value ? text::ToInt(*value) : 0;
}

std::u16string String(const XmlElement& element, std::u16string_view name) {
    const std::u16string* value = FindExact(element, name);
    return value ? *value : std::u16string();
}

Bitmap Image(const DeviceFileSystem& files, const XmlElement& element, std::u16string_view name) {
    Bitmap image;
    const std::u16string path = String(element, name);
    // A missing or empty path skips the load silently; only a path that fails to load is reported.
    if (!path.empty() && !LoadImageFile(files, path, &image)) {
        diag::Report("trimskin::Image: cannot load %s", text::ToUtf8(path).c_str());
    }
    return image;
}

int32_t Coordinate(const XmlElement& element, std::u16string_view name) {
    return ClampCoordinate(Int(element, name));
}

Rect Bounds(const XmlElement& element) {
    return Rect::FromSize(Coordinate(element, u"x"), Coordinate(element, u"y"),
                          Coordinate(element, u"width"), Coordinate(element, u"height"));
}

Rect Edges(const XmlElement& element, std::u16string_view prefix) {
    const std::u16string p(prefix);
    return Rect{Coordinate(element, p + u"l"), Coordinate(element, p + u"t"),
                Coordinate(element, p + u"r"), Coordinate(element, p + u"b")};
}

std::u16string LanguageElementName(uint16_t languageId) {
    // Four letters, four digits and the terminator take 9 bytes; a 16-bit id never needs a fifth
    // digit.
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "LCID%04X", static_cast<unsigned>(languageId));
    return text::FromUtf8(buffer);
}

const XmlElement& FontSource(const XmlElement& layout, std::u16string_view languageElement) {
    const XmlElement* language = Child(layout, languageElement);
    // The choice is for the whole element: an attribute absent from the language child is not
    // looked up in the layout.
    return language ? *language : layout;
}

}  // namespace melodeck::trimskin
