// Feeds arbitrary bytes to the skin description reader and walks what it built, so that
// every query runs over whatever tree the input produced.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/XmlParser.h"

namespace {

void Walk(melodeck::XmlElement& element, int depth) {
    (void)melodeck::GetAttributeInt(element, u"x", 0);
    (void)melodeck::GetAttributeColor(element, u"color", melodeck::kXmlNoColor);
    (void)melodeck::GetAttributeString(element, u"name", u"");
    if (element.FindChild(u"a")) (void)element.FindNextChild(u"a");
    for (const auto& child : element.children()) Walk(*child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<melodeck::XmlElement> root;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (melodeck::ParseXmlBuffer(bytes, &root)) Walk(*root, 0);
    return 0;
}
