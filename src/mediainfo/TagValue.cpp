#include "mediainfo/TagValue.h"

#include "platform/text/Text.h"

namespace melodeck {

void AddTagValue(std::u16string* field, std::u16string_view value) {
    if (value.empty() || field->size() > text::kMaxText) return;
    if (!field->empty()) field->append(u" / ");
    field->append(value.substr(0, text::kMaxText + 1));
}

}  // namespace melodeck
