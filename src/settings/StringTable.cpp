/*
 * Copies module strings into a ring of fixed buffers, so the returned text is terminated and does
 * not point into the module.
 */
#include "settings/StringTable.h"

#include <algorithm>
#include <string>

#include "platform/resources/LanguageModule.h"

namespace melodeck {

int StringTable::SetModule(const LanguageModule* module) {
    if (!module) return 0;
    module_ = module;
    return 1;
}

std::u16string_view StringTable::Text(uint32_t id) {
    auto& buffer = buffers_[next_];
    next_ = (next_ + 1) % kBuffers;
    std::size_t length = 0;
    if (module_) {
        if (const std::u16string* text = module_->String(id)) {
            // One unit is reserved for the terminator: a 200-unit string is cut to 129.
            length = std::min(text->size(), kBufferUnits - 1);
            std::copy_n(text->data(), length, buffer.data());
        }
    }
    buffer[length] = u'\0';
    return std::u16string_view(buffer.data(), length);
}

}  // namespace melodeck
