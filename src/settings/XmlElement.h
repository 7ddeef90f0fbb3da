#pragma once
// One element of a parsed XML document (the skin description). The root owns the whole
// tree; destroying an element destroys its children, attributes and text.
//
// Threads: an element tree is not shared; whoever owns the root may use it from any one
// thread at a time. FindChild moves the child cursor, so queries that use it are not
// const.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace melodeck {

class XmlElement {
  public:
    using Attribute = std::pair<std::u16string, std::u16string>;  // (name, value)

    XmlElement() = default;
    explicit XmlElement(std::u16string name) : name_(std::move(name)) {}
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;
    ~XmlElement() = default;

    const std::u16string& name() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }

    // In document order, duplicates included; the queries see only the first of a name.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    void AddAttribute(std::u16string name, std::u16string value);
    // The value of the first attribute whose name equals `name` ignoring case; null
    // when there is none.
    const std::u16string* FindAttribute(std::u16string_view name) const;

    // The trimmed text content; absent when the element has children or is empty.
    const std::optional<std::u16string>& text() const { return text_; }
    void SetText(std::u16string text) { text_ = std::move(text); }

    const std::vector<std::unique_ptr<XmlElement>>& children() const { return children_; }
    void AddChild(std::unique_ptr<XmlElement> child);

    // Moves the child cursor to the first child and returns the first child whose name
    // equals `name` ignoring case, leaving the cursor after it; null when none matches
    // (the cursor is then at the end).
    XmlElement* FindChild(std::u16string_view name);
    // Continues from the child cursor: the next child of that name after the last match.
    XmlElement* FindNextChild(std::u16string_view name);

  private:
    std::u16string name_;
    std::vector<Attribute> attributes_;
    std::optional<std::u16string> text_;
    std::vector<std::unique_ptr<XmlElement>> children_;
    std::size_t cursor_ = 0;  // index of the next child FindNextChild looks at
};

// The value of the first attribute named `name` (ignoring case) as a decimal number
// (leading white space and sign, digits up to the first other character, no digits = 0);
// `defaultValue` when there is no such attribute.
int32_t GetAttributeInt(const XmlElement& element, std::u16string_view name, int32_t defaultValue);
std::u16string GetAttributeString(const XmlElement& element, std::u16string_view name,
                                  std::u16string_view defaultValue);
// "r,g,b" -> 0x00BBGGRR, each part taking its low 8 bits. Runs of commas count as one
// separator and leading commas are skipped. A value of one character or with fewer than
// three parts gives kXmlNoColor, so a malformed colour reads like a missing one to a
// caller that passes kXmlNoColor as the default.
inline constexpr uint32_t kXmlNoColor = 0x010101;
uint32_t GetAttributeColor(const XmlElement& element, std::u16string_view name,
                           uint32_t defaultValue);
// (found flag, child) form of XmlElement::FindChild.
bool FindChild(XmlElement& element, std::u16string_view name, XmlElement** child);

}  // namespace melodeck
