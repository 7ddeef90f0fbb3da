#pragma once
// The text form of a hive file, in the .reg style:
//     ; comment
//     [HKEY_LOCAL_MACHINE\Software\Velmor\Melodeck\information]
//     "title"="Song"            REG_SZ
//     @="text"                  the value with the empty name
//     "command"=dword:00000003  REG_DWORD
//     "blob"=hex:01,02,ff       REG_BINARY
//     "list"=hex(7):41,00,00,00 any other type (hex type number), and REG_SZ / REG_DWORD
//                               data that is not text / 4 bytes
//     [HKEY_LOCAL_MACHINE\Software\...\information]
//     ; volatile                a key created volatile (in the runtime folder's hive)
// Files are UTF-8. In quoted names and strings \\ \" \n \r \t and \uXXXX (one UTF-16
// unit) are escapes; the writer escapes every control character and lone surrogate, so
// any text reads back unit for unit. A hex list may continue on the next line after a
// trailing backslash.
//
// Limits: a key path has at most 512 names (kMaxKeyDepth) and a key at most 16,384
// values (kMaxValuesPerKey). A deeper [key] is skipped with its values; the values of
// a key beyond the first 16,384 are skipped; both are reported as problems, once each.
// A value of more than 64 KiB of data (kMaxValueBytes) is skipped as a problem.
//
// Parsing never fails as a whole: a line that cannot be read is skipped and described
// in *problems ("line 7: ..."), and the rest is kept. Pure functions, thread-safe.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Hive.h"
#include "platform/registry/RegPath.h"

namespace melodeck {

void ParseHive(std::string_view text, RegRoot root, Hive* out, std::vector<std::string>* problems);
std::string FormatHive(const Hive& hive, RegRoot root);

// The quoted form of one name or string (exposed for tests and the tool).
std::string QuoteRegString(std::u16string_view s);

}  // namespace melodeck
