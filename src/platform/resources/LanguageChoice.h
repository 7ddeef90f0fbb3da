#pragma once
// Which language module the program loads: the language id of the user's locale, taken
// from LC_ALL, LC_MESSAGES or LANG (the first that is set and not empty, as gettext
// does), when a module of that id exists in the program folder; otherwise 0x0409
// (English, United States), which always ships.
//
// Threads: any thread (reads the environment and the file system).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/LanguageModule.h"

namespace melodeck {

inline constexpr uint16_t kDefaultLanguage = 0x0409;

// "de_DE.UTF-8" -> 0x0407, "de" -> 0x0407, "pt_BR" -> 0x0416, "C"/"POSIX"/unknown -> none.
std::optional<uint16_t> LanguageIdFromLocale(std::string_view locale);
// The locale name the environment gives for messages ("" when none is set).
std::string LocaleFromEnvironment();

// "\Program Files\Melodeck\lang\0407.json" for 0x0407 below `programFolder`.
std::u16string LanguageModulePath(std::u16string_view programFolder, uint16_t language);

// The language whose module exists for `locale` (a locale name as in LANG): the exact
// id, then the primary language with its default sublanguage (de_AT -> de_DE), then
// 0x0409.
uint16_t ChooseLanguage(const DeviceFileSystem& files, std::string_view locale,
                        std::u16string_view programFolder);

// Chooses the language from the environment and loads its module; falls back to the
// English module when the chosen one cannot be read. Null with *error when neither loads.
std::unique_ptr<LanguageModule> LoadLanguageModule(const DeviceFileSystem& files,
                                                   std::u16string_view programFolder,
                                                   std::string* error);

}  // namespace melodeck
