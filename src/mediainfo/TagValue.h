#pragma once
// Several values of one field ("A" and "B" as two ARTIST comments) are shown as one
// text, "A / B". Numbers (track, disc, year) are read from the texts taggers write.
//
// Threads: pure functions, any thread.
#include <cstdint>
#include <string>
#include <string_view>

namespace melodeck {

// Adds `value` to `field`; an empty value adds nothing. Once the field is longer than
// the program keeps (text::kMaxText), later values are dropped, so a file of a million
// values holds the field to a few hundred units; the caller cuts it.
void AddTagValue(std::u16string* field, std::u16string_view value);
// The same for a value decoded for the field: the first value is moved in, not copied.
void AddTagValue(std::u16string* field, std::u16string&& value);

// The whole number a track, disc or year text starts with, after white space: "3" and
// "3/12" give 3, "2003-05-01" 2003. 0 when it starts otherwise or passes 65535.
uint16_t TagNumber(std::u16string_view text);

}  // namespace melodeck
