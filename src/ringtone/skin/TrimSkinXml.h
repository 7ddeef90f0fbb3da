#pragma once
// Queries of the trimmer skin ("\Windows\Clipwright.xml") over the parsed element tree.
// Unlike the main skin, the trimmer skin compares element and attribute names exactly
// (case matters). Integers read like _wtol: a missing or non-numeric attribute is 0;
// colours are decimal COLORREF values. Strings read as empty when missing.
//
// Threads: any; the tree is not shared.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Geometry.h"

namespace melodeck {

class DeviceFileSystem;
class XmlElement;

namespace trimskin {

// The first child named exactly `name`; null when none.
const XmlElement* Child(const XmlElement& element, std::u16string_view name);
int32_t Int(const XmlElement& element, std::u16string_view name);
// A position or size: Int held to what a screen can hold (ClampCoordinate).
int32_t Coordinate(const XmlElement& element, std::u16string_view name);
std::u16string String(const XmlElement& element, std::u16string_view name);
// The image file the attribute names (a device path, any format); an empty bitmap when
// the attribute is missing or the file is missing or not an image.
Bitmap Image(const DeviceFileSystem& files, const XmlElement& element, std::u16string_view name);
// "x", "y", "width", "height" as a rectangle.
Rect Bounds(const XmlElement& element);
// Rectangle attributes with a common prefix: prefix + "l", "t", "r", "b".
Rect Edges(const XmlElement& element, std::u16string_view prefix);
// "LCID" and four upper-case hexadecimal digits of the language id ("LCID0409").
std::u16string LanguageElementName(uint16_t languageId);
// The element the font attributes of a layout come from: its language child when it
// has one, else the layout element itself.
const XmlElement& FontSource(const XmlElement& layout, std::u16string_view languageElement);

}  // namespace trimskin
}  // namespace melodeck
