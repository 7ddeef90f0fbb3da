#pragma once
// Device-path pieces the ringtone maker names files by.
//
// Threads: any thread.
#include <string>
#include <string_view>

namespace melodeck {

inline constexpr char16_t kRingtoneFolder[] = u"\\Windows\\Rings\\";

// "\a\Intro.mp3" -> "Intro.mp3".
std::u16string_view FileNameOf(std::u16string_view path);
// "\a\Intro.mp3" -> "Intro" (a name without a dot stays whole).
std::u16string_view TitleOf(std::u16string_view path);
// "Intro.mp3" -> ".mp3"; empty without a dot.
std::u16string_view ExtensionOf(std::u16string_view path);

}  // namespace melodeck
