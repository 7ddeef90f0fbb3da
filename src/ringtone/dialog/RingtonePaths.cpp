/*
 * Cuts device paths by searching from the end and returns views into the caller's text, which must
 * outlive them.
 */
#include "ringtone/dialog/RingtonePaths.h"

namespace melodeck {

std::u16string_view FileNameOf(std::u16string_view path) {
    const auto slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string_view TitleOf(std::u16string_view path) {
    std::u16string_view name = FileNameOf(path);
    // Searching only the file name ignores dots in folders: "\a.b\Intro" gives "Intro",
    // "Intro.old.mp3" gives "Intro.old".
    const auto dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? name : name.substr(0, dot);
}

std::u16string_view ExtensionOf(std::u16string_view path) {
    std::u16string_view name = FileNameOf(path);
    const auto dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot);
}

}  // namespace melodeck
