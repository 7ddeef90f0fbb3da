/*
 * Maps a POSIX locale name to a platform language id and picks the language module to load.
 * LoadLanguageModule takes the locale from the environment, ChooseLanguage turns it into an id
 * through kLocales and checks which module files exist, and LanguageModule::FromFile parses the
 * chosen one. The fallbacks run from the exact territory over the language's default territory to
 * kDefaultLanguage. No state is kept between calls.
 */
#include "platform/resources/LanguageChoice.h"

#include <cstdio>
#include <cstdlib>

#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// Lookups compare exactly, so rows hold the language in lower case and the territory in upper
// case, the forms Lower and Upper produce. DefaultOf returns the first match, which makes the
// order of rows significant.
struct LocaleId {
    const char* language;   // ISO 639
    const char* territory;  // ISO 3166; the first entry of a language is its default
    uint16_t id;
};

// The platform language ids of the locales a desktop commonly runs in.
constexpr LocaleId kLocales[] = {
    {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09}, {"en", "IN", 0x4009},
    {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "LU", 0x1007},
    {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"es", "AR", 0x2C0A}, {"it", "IT", 0x0410},
    {"it", "CH", 0x0810}, {"pt", "PT", 0x0816}, {"pt", "BR", 0x0416}, {"nl", "NL", 0x0413},
    {"nl", "BE", 0x0813}, {"sv", "SE", 0x041D}, {"da", "DK", 0x0406}, {"nb", "NO", 0x0414},
    {"nn", "NO", 0x0814}, {"no", "NO", 0x0414}, {"fi", "FI", 0x040B}, {"is", "IS", 0x040F},
    {"pl", "PL", 0x0415}, {"cs", "CZ", 0x0405}, {"sk", "SK", 0x041B}, {"hu", "HU", 0x040E},
    {"ro", "RO", 0x0418}, {"bg", "BG", 0x0402}, {"hr", "HR", 0x041A}, {"sl", "SI", 0x0424},
    {"et", "EE", 0x0425}, {"lv", "LV", 0x0426}, {"lt", "LT", 0x0427}, {"ru", "RU", 0x0419},
    {"uk", "UA", 0x0422}, {"el", "GR", 0x0408}, {"tr", "TR", 0x041F}, {"he", "IL", 0x040D},
    {"ar", "SA", 0x0401}, {"ar", "EG", 0x0C01}, {"ca", "ES", 0x0403}, {"ja", "JP", 0x0411},
    {"ko", "KR", 0x0412}, {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04},
    {"zh", "SG", 0x1004}, {"th", "TH", 0x041E}, {"vi", "VN", 0x042A}, {"id", "ID", 0x0421},
    {"ms", "MY", 0x043E}, {"hi", "IN", 0x0439},
};

// Changes ASCII letters only, so the result does not depend on the process's C locale as
// std::tolower would.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::optional<uint16_t> DefaultOf(std::string_view language) {
    for (const LocaleId& l : kLocales) {
        if (language == l.language) return l.id;
    }
    return std::nullopt;
}

bool ModuleExists(const DeviceFileSystem& files, std::u16string_view programFolder,
                  uint16_t language) {
    return files.Exists(LanguageModulePath(programFolder, language));
}

}  // namespace

std::optional<uint16_t> LanguageIdFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The codeset is already cut off, so the hyphen in "de.UTF-8" is not taken for a separator.
    // "de_at.UTF-8" becomes "de" and "AT" and gives 0x0C07.
    std::size_t sep = locale.find_first_of("_-");
    std::string language = Lower(locale.substr(0, sep));
    std::string territory = sep == std::string_view::npos ? "" : Upper(locale.substr(sep + 1));
    if (language.empty() || language == "c" || language == "posix") return std::nullopt;
    for (const LocaleId& l : kLocales) {
        if (language == l.language && territory == l.territory) return l.id;
    }
    // Reached with no territory or one not in the table: "de_BE" gives 0x0407, and a language
    // without rows gives nullopt.
    return DefaultOf(language);
}

std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // Returned as a copy, since a later change of the environment may invalidate the pointer
        // from getenv.
        if (value && *value) return value;
    }
    return "";
}

std::u16string LanguageModulePath(std::u16string_view programFolder, uint16_t language) {
    // Four hex digits, ".json" and the terminator take 10 bytes; a uint16_t never needs more than
    // four digits.
    char name[16];
    std::snprintf(name, sizeof name, "%04X.json", language);
    std::u16string path(programFolder);
    if (path.empty() || path.back() != u'\\') path += u'\\';
    return path + u"lang\\" + text::U(name);
}

uint16_t ChooseLanguage(const DeviceFileSystem& files, std::string_view locale,
                        std::u16string_view programFolder) {
    std::optional<uint16_t> id = LanguageIdFromLocale(locale);
    if (!id) return kDefaultLanguage;
    if (ModuleExists(files, programFolder, *id)) return *id;
    // Same language, its default territory (de_AT -> de_DE).
    std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    std::optional<uint16_t> fallback = DefaultOf(Lower(language));
    if (fallback && ModuleExists(files, programFolder, *fallback)) return *fallback;
    // Returned without an existence check; a missing default module shows up as an error when it
    // is loaded.
    return kDefaultLanguage;
}

std::unique_ptr<LanguageModule> LoadLanguageModule(const DeviceFileSystem& files,
                                                   std::u16string_view programFolder,
                                                   std::string* error) {
    uint16_t language = ChooseLanguage(files, LocaleFromEnvironment(), programFolder);
    std::string why;
    auto module =
        LanguageModule::FromFile(files, LanguageModulePath(programFolder, language), &why);
    // A failed default module is not tried twice. After any other failure the second attempt
    // overwrites why, so *error then describes the English file and the first reason goes only to
    // the report.
    if (module || language == kDefaultLanguage) {
        if (!module && error) *error = why;
        return module;
    }
    diag::Report("LoadLanguageModule: %s; using English", why.c_str());
    module =
        LanguageModule::FromFile(files, LanguageModulePath(programFolder, kDefaultLanguage), &why);
    if (!module && error) *error = why;
    return module;
}

}  // namespace melodeck
