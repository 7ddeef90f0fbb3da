#include "platform/text/Text.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace melodeck::text {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    return c;
}

// The converter of `name` for this thread: a UConverter keeps state and must not be
// shared between threads, and opening one costs more than converting a tag's text, so
// each thread keeps the last it opened, reset for every use. Null when there is none.
UConverter* ThreadConverter(std::string_view name) {
    thread_local std::string openedName;
    thread_local Converter opened;
    if (opened && openedName == name) {
        ucnv_reset(opened.get());
        return opened.get();
    }
    openedName = name;
    opened = OpenConverter(openedName.c_str());
    return opened.get();
}

// The ANSI converter name is process-wide.
std::mutex g_ansiMutex;
std::string g_ansiName = "windows-1252";

// Returns a copy, so the name a caller works with stays intact when SetAnsiCodePage replaces the
// global during a conversion.
std::string AnsiName() {
    std::lock_guard lock(g_ansiMutex);
    return g_ansiName;
}

// ICU reads a null pointer as "no string" rather than an empty one, which would make an
// empty view compare equal to anything.
const UChar* Ptr(std::u16string_view s) {
    return s.data() ? s.data() : u"";
}

}  // namespace

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    // Without the code point order option ICU compares by UTF-16 unit, so a surrogate pair (D800
    // and up) sorts before a character such as U+FF41.
    int r = u_strCaseCompare(Ptr(a), static_cast<int32_t>(a.size()), Ptr(b),
                             static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    // Most texts compared so (tag names, extensions) are ASCII and need no call to ICU.
    // Folding maps each character on its own, and never to nothing: up to the first
    // character outside ASCII, the first letter that differs but for its case, or the
    // end of the shorter text, decides.
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] >= 0x80 || b[i] >= 0x80) return CompareNoCase(a, b) == 0;
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return a.size() == b.size();  // the rest of a longer text folds to something
}

namespace {
// Runs an ICU case function that returns the length it needs even when the buffer is too small. If
// ICU fails otherwise, the text comes back unchanged.
template <typename Fn>
std::u16string MapCase(std::u16string_view s, Fn fn) {
    // Mapping can lengthen text. Nine U+00DF in upper case need 18 units but the buffer has 17, so
    // the first attempt overflows, n is 18 and the second fits exactly; the missing terminator is
    // only a warning to ICU.
    std::u16string out(s.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t n = fn(out.data(), static_cast<int32_t>(out.size()), Ptr(s),
                       static_cast<int32_t>(s.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(n), u'\0');
            continue;
        }
        if (U_FAILURE(status)) return std::u16string(s);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }
    return std::u16string(s);
}
}  // namespace

std::u16string FoldCase(std::u16string_view s) {
    return MapCase(s, [](UChar* d, int32_t dn, const UChar* src, int32_t sn, UErrorCode* st) {
        return u_strFoldCase(d, dn, src, sn, U_FOLD_CASE_DEFAULT, st);
    });
}

void AppendFoldedKey(std::u16string_view s, std::string* out) {
    const auto put = [out](char16_t c) {
        out->push_back(static_cast<char>(c >> 8));
        out->push_back(static_cast<char>(c & 0xFF));
    };
    // ASCII folds to lower case without ICU.
    if (std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; })) {
        for (char16_t c : s) put(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c);
        return;
    }
    for (char16_t c : FoldCase(s)) put(c);
}

std::u16string FoldForMatching(std::u16string_view s) {
    const std::u16string folded = FoldCase(s);
    if (std::all_of(folded.begin(), folded.end(), [](char16_t c) { return c < 0x80; })) {
        return folded;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status)) return folded;
    std::u16string decomposed =
        MapCase(folded, [nfd](UChar* d, int32_t dn, const UChar* src, int32_t sn, UErrorCode* st) {
            return unorm2_normalize(nfd, src, sn, d, dn, st);
        });
    std::u16string out;
    out.reserve(decomposed.size());
    for (std::size_t i = 0; i < decomposed.size();) {
        UChar32 c = 0;
        const std::size_t start = i;
        U16_NEXT(decomposed.data(), i, decomposed.size(), c);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(decomposed, start, i - start);
    }
    return out;
}

bool IsLetter(char16_t c) {
    return u_isalpha(c) != 0;
}

std::u16string ToUpper(std::u16string_view s) {
    return MapCase(s, [](UChar* d, int32_t dn, const UChar* src, int32_t sn, UErrorCode* st) {
        return u_strToUpper(d, dn, src, sn, "", st);
    });
}

std::u16string ToLower(std::u16string_view s) {
    return MapCase(s, [](UChar* d, int32_t dn, const UChar* src, int32_t sn, UErrorCode* st) {
        return u_strToLower(d, dn, src, sn, "", st);
    });
}

// Both conversions write into a string of the longest result and cut it to length,
// ASCII a unit at a time: they run over every text of every tag read.
std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0');  // a unit per byte at most
    std::size_t at = 0;
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto n = static_cast<int32_t>(utf8.size());
    while (i < n) {
        if (s[i] < 0x80) {
            out[at++] = s[i++];
            continue;
        }
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, n, c);
        if (c <= 0xFFFF) {
            out[at++] = static_cast<char16_t>(c);
        } else {
            out[at++] = static_cast<char16_t>(U16_LEAD(c));
            out[at++] = static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    out.resize(at);
    return out;
}

void AppendUtf8(std::u16string_view s, std::string* out) {
    const std::size_t start = out->size();
    out->resize(start + s.size() * 3);  // three bytes a unit at most (a pair takes four)
    auto* bytes = reinterpret_cast<uint8_t*>(out->data() + start);
    int32_t at = 0;
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        if (s[i] < 0x80) {
            bytes[at++] = static_cast<uint8_t>(s[i++]);
            continue;
        }
        UChar32 c;
        U16_NEXT_OR_FFFD(s.data(), i, n, c);
        U8_APPEND_UNSAFE(bytes, at, c);  // c is always a valid scalar value here
    }
    out->resize(start + static_cast<std::size_t>(at));
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    AppendUtf8(s, &out);
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    int32_t i = 0;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto n = static_cast<int32_t>(bytes.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        // U8_NEXT gives a negative value for an ill-formed sequence, which keeps it apart from a
        // real U+FFFD in the input. Empty input counts as valid.
        if (c < 0) return false;
    }
    return true;
}

std::u16string Decode(std::string_view bytes, const char* converterName) {
    UConverter* c = ThreadConverter(converterName);
    if (!c || bytes.empty()) return {};
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::u16string FromAnsi(std::string_view bytes) {
    // The temporary name lives until the whole expression ends, so the pointer stays valid
    // throughout Decode.
    return Decode(bytes, AnsiName().c_str());
}

std::string ToAnsi(std::u16string_view s) {
    UConverter* c = ThreadConverter(AnsiName());
    if (!c || s.empty()) return {};
    std::string out(s.size() * 4 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), Ptr(s),
                                static_cast<int32_t>(s.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool SetAnsiCodePage(const char* converterName) {
    // The trial converter is opened before the lock is taken and closed at once; it only proves
    // that ICU knows the name.
    if (!OpenConverter(converterName)) return false;
    std::lock_guard lock(g_ansiMutex);
    g_ansiName = converterName;
    return true;
}

std::u16string FromUtf16Le(std::string_view bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The casts to uint8_t stop a negative char from spreading its sign bits into the high
        // byte: AC 20 must give 20AC, not FFAC.
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                       (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

std::string ToUtf16Le(std::u16string_view s) {
    std::string out(s.size() * 2, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) {
        out[2 * i] = static_cast<char>(s[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    return out;
}

// Testing single units is enough because no White_Space character lies above U+FFFF; half a
// surrogate pair never matches.
bool IsWhiteSpace(char16_t c) {
    return u_isUWhiteSpace(c) != 0;
}

// The trims return views into the caller's text, which must outlive them.
std::u16string_view TrimLeft(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsWhiteSpace(s[i])) ++i;
    return s.substr(i);
}

std::u16string_view TrimRight(std::u16string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsWhiteSpace(s[n - 1])) --n;
    return s.substr(0, n);
}

std::u16string_view Trim(std::u16string_view s) {
    return TrimRight(TrimLeft(s));
}

std::u16string Cut(std::u16string_view s, std::size_t max) {
    // With "a" followed by U+1F600 and a max of 2, n starts at 2, the cut falls between D83D and
    // DE00, and only "a" is kept.
    std::size_t n = std::min(max, s.size());
    // Half a surrogate pair would show as U+FFFD: the pair goes whole.
    if (n > 0 && n < s.size() && U16_IS_LEAD(s[n - 1]) && U16_IS_TRAIL(s[n])) --n;
    return std::u16string(s.substr(0, n));
}

std::u16string EscapeControls(std::u16string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (char16_t c : s) {
        if (c >= 0x20 && (c < 0x7F || c > 0x9F)) {
            out += c;
        } else if (c == u'\t') {
            out += u"\\t";
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else {
            static constexpr char16_t kHex[] = u"0123456789abcdef";
            out += u"\\x";
            // Only values up to 9F get here, so two digits suffice: U+0085 becomes "\x85".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

int32_t ToInt(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsWhiteSpace(s[i])) ++i;
    bool negative = false;
    // One sign at most is consumed; in "--5" the second stops the digit loop and the result is 0.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    int64_t value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + (s[i] - u'0');
        // Clamping after each digit also keeps the 64-bit value from overflowing, however long the
        // number is.
        if (value > 0x80000000LL) value = 0x80000000LL;  // saturate like a 32-bit wcstol
    }
    if (negative) value = -value;
    // The clamp limit is one above INT32_MAX so that a negative number can reach INT32_MIN:
    // "-9999999999" gives -2147483648, while the positive form is lowered here to 2147483647.
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace melodeck::text
