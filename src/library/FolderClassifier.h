#pragma once
// Which device folders belong to the library: "\Music" and everything below it, the
// scan rule's folder with the rule's mode and, for mode 1, everything below it;
// every other folder is only descended into. Prefix tests are case-sensitive (host
// file names are), the rule folder itself matches ignoring case.
//
// Threads: pure function.
#include <string_view>

#include "library/LibraryConfig.h"

namespace melodeck {

inline constexpr std::u16string_view kMusicFolder = u"\\Music";

int32_t ClassifyDeviceFolder(std::u16string_view path, const LibraryScanRule& rule);

// The text before the last "\" ("" for "\x.mp3", the whole path when it has none).
std::u16string_view FolderOf(std::u16string_view path);
// Whether path starts with prefix + "\" (case-sensitive); an empty prefix never matches.
bool IsBelow(std::u16string_view path, std::u16string_view prefix);

}  // namespace melodeck
