#pragma once
// Text helpers. The program's text type is UTF-16 (std::u16string), so every length,
// cut and byte count of the file formats holds unit for unit. Conversion to UTF-8
// happens only at the edges (host file names, URIs, fonts, the terminal).
//
// "Ignoring case" is an ordinal comparison after simple case folding, independent of
// the process locale. The "ANSI code page" is windows-1252 unless SetAnsiCodePage
// changes it. All functions are thread-safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace melodeck::text {

// Buffers of the program hold at most 259 units plus a terminator.
inline constexpr std::size_t kMaxPath = 260;
inline constexpr std::size_t kMaxText = kMaxPath - 1;

// <0, 0, >0 like wcsicmp.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Simple case folding of one string (what CompareNoCase compares).
std::u16string FoldCase(std::u16string_view s);
// Appends the order key of comparing ignoring case: the folded text's units, big-endian,
// so that the byte order of two keys is CompareNoCase's order.
void AppendFoldedKey(std::u16string_view s, std::string* out);
// For finding what the user typed: case folded and accents (non-spacing marks after
// canonical decomposition) dropped, so "Ödön" and "odon" match.
std::u16string FoldForMatching(std::u16string_view s);
// A letter of any script (ICU's Alphabetic property); digits and marks are not.
bool IsLetter(char16_t c);
std::u16string ToUpper(std::u16string_view s);
std::u16string ToLower(std::u16string_view s);

// Invalid sequences become U+FFFD.
std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view s);
// ToUtf8 of `s` added to the end of `out`.
void AppendUtf8(std::u16string_view s, std::string* out);
// False when the bytes are not valid UTF-8 (host names that cannot be device names).
bool IsValidUtf8(std::string_view bytes);

// ANSI code page conversions (windows-1252 by default).
std::u16string FromAnsi(std::string_view bytes);
std::string ToAnsi(std::u16string_view s);
// Returns false when ICU does not know the converter name; the old one stays.
bool SetAnsiCodePage(const char* converterName);

// Any ICU converter by name ("ISO-8859-1", "UTF-16BE", ...); empty on unknown names.
std::u16string Decode(std::string_view bytes, const char* converterName);

// UTF-16LE bytes (file formats) <-> text; an odd last byte is dropped.
std::u16string FromUtf16Le(std::string_view bytes);
std::string ToUtf16Le(std::u16string_view s);

// White space is ICU's White_Space class (space, tab, line breaks, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000), the one rule of every
// trim and every parser: unlike the C library's class it does not depend on the
// process locale, so the same file gives the same stored values in every process.
bool IsWhiteSpace(char16_t c);
std::u16string_view Trim(std::u16string_view s);
std::u16string_view TrimLeft(std::u16string_view s);
std::u16string_view TrimRight(std::u16string_view s);

// The fixed-buffer rule: at most `max` units are kept (259 by default); a surrogate
// pair that the limit would split is dropped whole.
std::u16string Cut(std::u16string_view s, std::size_t max = kMaxText);

// For terminals and line-based output: control characters (U+0000..U+001F, U+007F..
// U+009F) become "\t", "\n", "\r" or "\xHH"; everything else, backslashes included,
// stays as it is (device paths keep their separators).
std::u16string EscapeControls(std::u16string_view s);

// Convenience for literals and tests: u"..." is already UTF-16; this is for
// narrow ASCII/UTF-8 strings.
inline std::u16string U(std::string_view utf8) {
    return FromUtf8(utf8);
}

// Decimal conversion like wcstol/_wtoi: optional white space and sign, then digits;
// stops at the first other character; no digits gives 0.
int32_t ToInt(std::u16string_view s);

}  // namespace melodeck::text
