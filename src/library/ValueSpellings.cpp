/*
 * Groups spellings under the case-folded text of their value, so a lookup in any casing finds the
 * same group.
 */
#include "library/ValueSpellings.h"

#include <algorithm>

#include "platform/text/Text.h"

namespace melodeck {

void ValueSpellings::Note(std::u16string_view listed, std::u16string_view other) {
    std::vector<std::u16string>& spellings = byFolded_[text::FoldCase(listed)];
    // `listed` goes first, so it fronts a new group; a text already there is not added twice.
    for (std::u16string_view s : {listed, other}) {
        if (std::find(spellings.begin(), spellings.end(), s) == spellings.end())
            spellings.emplace_back(s);
    }
}

const std::vector<std::u16string>* ValueSpellings::Of(std::u16string_view value) const {
    if (byFolded_.empty()) return nullptr;
    const auto it = byFolded_.find(text::FoldCase(value));
    return it == byFolded_.end() ? nullptr : &it->second;
}

}  // namespace melodeck
