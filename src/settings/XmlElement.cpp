/*
 * Stores the element tree and answers name lookups by linear scan, ignoring case. Child lookup is
 * stateful: FindChild rewinds the element's single cursor and FindNextChild resumes from it, so a
 * loop over same-named children starts with the former and continues with the latter. The free
 * functions go through FindAttribute and convert its text, using the default when the attribute is
 * absent.
 */
#include "settings/XmlElement.h"

#include "platform/text/Text.h"

namespace melodeck {

void XmlElement::AddAttribute(std::u16string name, std::u16string value) {
    attributes_.emplace_back(std::move(name), std::move(value));
}

const std::u16string* XmlElement::FindAttribute(std::u16string_view name) const {
    for (const auto& [attrName, value] : attributes_) {
        // This points into attributes_, so a later AddAttribute can invalidate it.
        if (text::EqualsNoCase(attrName, name)) return &value;
    }
    return nullptr;
}

void XmlElement::AddChild(std::unique_ptr<XmlElement> child) {
    children_.push_back(std::move(child));
}

XmlElement* XmlElement::FindChild(std::u16string_view name) {
    cursor_ = 0;
    return FindNextChild(name);
}

XmlElement* XmlElement::FindNextChild(std::u16string_view name) {
    while (cursor_ < children_.size()) {
        // The cursor advances before the comparison, so a match is not returned twice. A search
        // for another name on the same element moves this position too.
        XmlElement* child = children_[cursor_++].get();
        if (text::EqualsNoCase(child->name(), name)) return child;
    }
    return nullptr;
}

int32_t GetAttributeInt(const XmlElement& element, std::u16string_view name, int32_t defaultValue) {
    const std::u16string* value = element.FindAttribute(name);
    return value ? text::ToInt(*value) : defaultValue;
}

std::u16string GetAttributeString(const XmlElement& element, std::u16string_view name,
                                  std::u16string_view defaultValue) {
    const std::u16string* value = element.FindAttribute(name);
    return value ? *value : std::u16string(defaultValue);
}

uint32_t GetAttributeColor(const XmlElement& element, std::u16string_view name,
                           uint32_t defaultValue) {
    const std::u16string* value = element.FindAttribute(name);
    if (!value) return defaultValue;
    if (value->size() <= 1) return kXmlNoColor;
    uint32_t parts[3] = {};
    int count = 0;
    std::size_t pos = 0;
    while (count < 3) {
        // Skips the separator that pos was left on. For "10,,20,30" the parts are 10, 20 and 30,
        // giving 0x1E140A.
        pos = value->find_first_not_of(u',', pos);
        if (pos == std::u16string::npos) break;
        std::size_t end = value->find(u',', pos);
        if (end == std::u16string::npos) end = value->size();
        parts[count++] =
            static_cast<uint32_t>(text::ToInt(std::u16string_view(*value).substr(pos, end - pos))) &
            0xFFu;
        pos = end;
    }
    if (count < 3) return kXmlNoColor;
    return parts[0] | (parts[1] << 8) | (parts[2] << 16);
}

bool FindChild(XmlElement& element, std::u16string_view name, XmlElement** child) {
    XmlElement* found = element.FindChild(name);
    if (child) *child = found;
    return found != nullptr;
}

}  // namespace melodeck
