#pragma once
// Roots and key paths. A key path is a backslash path below a root; a leading "\" is
// optional and a trailing "\" or doubled "\" is ignored, so "\Software\Velmor" and
// "Software\Velmor\" name the same key. Key and value names compare ignoring case
// (simple case folding, text::FoldCase). All functions are pure and thread-safe.
#include <cstdint>
#include <string>
#include <string_view>

namespace melodeck {

enum class RegRoot : uint8_t { LocalMachine, CurrentUser, ClassesRoot };
inline constexpr int kRegRootCount = 3;

// "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT".
std::u16string_view RegRootName(RegRoot root);
// Accepts the long names and HKLM/HKCU/HKCR, ignoring case.
bool ParseRegRoot(std::u16string_view name, RegRoot* out);

// The key path without leading, trailing or doubled backslashes. False when a name
// holds a control character (below U+0020) or a lone surrogate: such names cannot be
// written to the hive files.
bool NormalizeKeyPath(std::u16string_view key, std::u16string* out);

}  // namespace melodeck
