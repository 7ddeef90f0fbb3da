/*
 * Sorts device folders into walk modes by comparing path text alone, without asking the file
 * system.
 */
#include "library/FolderClassifier.h"

#include "platform/text/Text.h"

namespace melodeck {

bool IsBelow(std::u16string_view path, std::u16string_view prefix) {
    // The backslash test keeps \Musical from counting as below \Music.
    return !prefix.empty() && path.size() > prefix.size() &&
           path.substr(0, prefix.size()) == prefix && path[prefix.size()] == u'\\';
}

std::u16string_view FolderOf(std::u16string_view path) {
    const auto slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(0, slash);
}

int32_t ClassifyDeviceFolder(std::u16string_view path, const LibraryScanRule& rule) {
    // Tested first, so no scan rule can exclude the music folder.
    if (path == kMusicFolder || IsBelow(path, kMusicFolder)) return WALK_FILES_AND_DESCEND;
    if (text::EqualsNoCase(path, rule.folder)) return rule.mode;
    // An empty rule folder is a prefix of every path, so in this mode any path that starts with a
    // backslash is taken.
    if (rule.mode == WALK_FILES_AND_DESCEND && path.substr(0, rule.folder.size()) == rule.folder &&
        (path.size() == rule.folder.size() || path[rule.folder.size()] == u'\\')) {
        return WALK_FILES_AND_DESCEND;
    }
    return WALK_DESCEND_ONLY;
}

}  // namespace melodeck
