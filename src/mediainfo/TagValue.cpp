/*
 * Joins repeated tag values into one bounded text and reads leading numbers from tag texts.
 */
#include "mediainfo/TagValue.h"

#include <utility>

#include "platform/text/Text.h"

namespace melodeck {

void AddTagValue(std::u16string* field, std::u16string_view value) {
    if (value.empty() || field->size() > text::kMaxText) return;
    if (!field->empty()) field->append(u" / ");
    // One unit above kMaxText is kept on purpose: it makes the size test above true, which stops
    // further values.
    field->append(value.substr(0, text::kMaxText + 1));
}

void AddTagValue(std::u16string* field, std::u16string&& value) {
    if (!field->empty()) return AddTagValue(field, std::u16string_view(value));
    if (value.size() > text::kMaxText + 1) value.resize(text::kMaxText + 1);
    *field = std::move(value);
}

uint16_t TagNumber(std::u16string_view text) {
    text = text::TrimLeft(text);
    uint32_t n = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9'; ++digits) {
        n = n * 10 + static_cast<uint32_t>(text[digits] - u'0');
        // Checked at each digit, so `n` stays far below the 32-bit limit however long the digits
        // run.
        if (n > UINT16_MAX) return 0;
    }
    return static_cast<uint16_t>(n);
}

}  // namespace melodeck
