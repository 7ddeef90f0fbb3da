#pragma once
// Several values of one field ("A" and "B" as two ARTIST comments) are shown as one
// text, "A / B".
//
// Threads: pure functions, any thread.
#include <string>
#include <string_view>

namespace melodeck {

// Adds `value` to `field`; an empty value adds nothing. Once the field is longer than
// the program keeps (text::kMaxText), later values are dropped, so a file of a million
// values holds the field to a few hundred units; the caller cuts it.
void AddTagValue(std::u16string* field, std::u16string_view value);

}  // namespace melodeck
