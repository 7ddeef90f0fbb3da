#include "library/DirectoryWalker.h"

#include <vector>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

std::u16string DirectoryWalker::Join(std::u16string_view folder, std::u16string_view name) {
    std::u16string out(folder == u"\\" ? std::u16string_view(u"") : folder);
    out += u'\\';
    out += name;
    return out;
}

void DirectoryWalker::Walk(std::u16string_view folder, WalkVisitor& visitor) {
    if (IsCancelled()) return;
    const int32_t mode = visitor.EnterFolder(folder);
    if (mode == WALK_SKIP) return;
    std::vector<DirEntry> entries;
    const std::u16string_view where = folder.empty() ? std::u16string_view(u"\\") : folder;
    if (files_.Enumerate(where, &entries)) {
        for (const DirEntry& e : entries) {
            if (IsCancelled()) break;
            if (e.isFolder) {
                if (mode == WALK_FILES_ONLY) continue;
                const std::u16string sub = Join(folder, e.name);
                if (sub.size() > text::kMaxText) continue;
                Walk(sub, visitor);
            } else if (mode == WALK_FILES_AND_DESCEND || mode == WALK_FILES_ONLY) {
                if (folder.size() + 1 + e.name.size() > text::kMaxText) continue;
                if (!visitor.File(folder == u"\\" ? std::u16string_view(u"") : folder, e.name))
                    break;
            }
        }
    }
    visitor.LeaveFolder(folder);
}

}  // namespace melodeck
