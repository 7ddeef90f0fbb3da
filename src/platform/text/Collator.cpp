#include "platform/text/Collator.h"

#include <unicode/ucol.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/text/Text.h"

namespace melodeck::text {
namespace {

// "de_DE.UTF-8@euro" -> "de_DE": ICU takes the language and territory; the codeset and
// the modifier are the C library's.
std::string IcuLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return "";
    return std::string(locale);
}

}  // namespace

Collator::Collator(std::string_view locale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string name = IcuLocale(locale);
    UCollator* c = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        if (c) ucol_close(c);
        return;
    }
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    // Base letters, then accents; case (a third level) is left to the caller's tie-break.
    ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    if (U_FAILURE(status)) {
        ucol_close(c);
        return;
    }
    collator_ = c;
}

Collator::~Collator() {
    if (collator_) ucol_close(collator_);
}

Collator::Collator(Collator&& other) noexcept
    : collator_(std::exchange(other.collator_, nullptr)) {}

Collator& Collator::operator=(Collator&& other) noexcept {
    if (this != &other) {
        if (collator_) ucol_close(collator_);
        collator_ = std::exchange(other.collator_, nullptr);
    }
    return *this;
}

std::string Collator::RulesLocale() const {
    if (!collator_) return "";
    UErrorCode status = U_ZERO_ERROR;
    const char* name = ucol_getLocaleByType(collator_, ULOC_ACTUAL_LOCALE, &status);
    return U_SUCCESS(status) && name ? name : "";
}

void Collator::AppendSortKey(std::u16string_view s, std::string* out) const {
    if (!collator_) {
        AppendFoldedKey(s, out);
        return;
    }
    const std::size_t at = out->size();
    const UChar* units = s.data() ? s.data() : u"";
    const auto length = static_cast<int32_t>(s.size());
    // Most keys of short texts fit at once; a longer one tells its length and is asked
    // again.
    out->resize(at + 2 * s.size() + 16);
    int32_t n =
        ucol_getSortKey(collator_, units, length, reinterpret_cast<uint8_t*>(out->data() + at),
                        static_cast<int32_t>(out->size() - at));
    if (n > static_cast<int32_t>(out->size() - at)) {
        out->resize(at + static_cast<std::size_t>(n));
        n = ucol_getSortKey(collator_, units, length, reinterpret_cast<uint8_t*>(out->data() + at),
                            n);
    }
    // The key's terminating zero is not part of it.
    out->resize(n > 0 ? at + static_cast<std::size_t>(n) - 1 : at);
}

std::string Collator::SortKey(std::u16string_view s) const {
    std::string key;
    AppendSortKey(s, &key);
    return key;
}

std::string CollationLocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

}  // namespace melodeck::text
