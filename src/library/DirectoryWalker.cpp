/*
 * Walks a folder tree depth first and hands folders and files to a visitor, passing over what the
 * walk already met by another path. Walk forgets earlier meetings and WalkMore keeps them; both
 * enter WalkFolder, which calls itself with the open folder as parent. Cancelling is noticed on
 * entering a folder and before each entry, and a folder the visitor has entered still gets its
 * LeaveFolder.
 */
#include "library/DirectoryWalker.h"

#include <vector>

#include "mediainfo/MediaType.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/DeviceName.h"

namespace melodeck {

std::u16string DirectoryWalker::Join(std::u16string_view folder, std::u16string_view name) {
    std::u16string out;
    JoinInto(folder, name, &out);
    return out;
}

void DirectoryWalker::JoinInto(std::u16string_view folder, std::u16string_view name,
                               std::u16string* out) {
    out->assign(folder == u"\\" ? std::u16string_view(u"") : folder);
    *out += u'\\';
    *out += name;
}

bool DirectoryWalker::FitsLength(std::u16string_view folder, const DirEntry& entry) {
    // The root adds no text of its own: "\" with "a.mp3" gives 0 + 1 + 5 = 6 units, "\Music" with
    // it 6 + 1 + 5 = 12.
    const std::size_t length = (folder == u"\\" ? 0 : folder.size()) + 1 + entry.name.size();
    if (length <= text::kMaxText) return true;
    if (entry.isFolder || (GetMediaType(entry.name) & MEDIA_ANY_SONG)) {
        if (tooLong_++ == 0) firstTooLong_ = Join(folder, entry.name);
    }
    return false;
}

void DirectoryWalker::ReportTooLong() {
    if (tooLong_ == 0) return;
    diag::Report(
        "melodeck: %zu song files or folders are left out of the library: their device paths "
        "are longer than %zu characters (the first: %s)",
        tooLong_, text::kMaxText, text::ToUtf8(devicename::Readable(firstTooLong_)).c_str());
    tooLong_ = 0;
    firstTooLong_.clear();
}

void DirectoryWalker::Walk(std::u16string_view folder, WalkVisitor& visitor) {
    foldersMet_.Clear();
    filesMet_.Clear();
    WalkMore(folder, visitor);
}

void DirectoryWalker::WalkMore(std::u16string_view folder, WalkVisitor& visitor) {
    WalkFolder(folder, nullptr, {}, visitor);
}

void DirectoryWalker::WalkFolder(std::u16string_view folder, const DeviceFolder* parent,
                                 std::u16string_view name, WalkVisitor& visitor) {
    if (IsCancelled()) return;
    // A subfolder is opened from its open parent (no second resolution from the root),
    // and the open folder tells which host folder it is.
    DeviceFolder open = parent ? parent->OpenFolder(name) : files_.OpenFolder(folder);
    FileId id;
    // Without a parent the id stays {0, 0}, which the set never holds, so the folder a walk starts
    // from is not turned away below.
    if (parent) open.Id(&id.device, &id.inode);
    if (foldersMet_.Contains(id)) return;
    const int32_t mode = visitor.EnterFolder(folder);
    // A skipped folder gets no LeaveFolder: the visitor sees that call only for folders it
    // accepted.
    if (mode == WALK_SKIP) return;
    // Only a folder walked counts: one that a path reached but its mode skipped may
    // still be walked by another.
    foldersMet_.Insert(id);
    std::vector<DirEntry> entries;
    entries.reserve(16);  // most folders of a library: one allocation
    if (open.Enumerate(&entries)) {
        for (const DirEntry& e : entries) {
            if (IsCancelled()) break;
            if (e.isFolder) {
                if (mode == WALK_FILES_ONLY || !FitsLength(folder, e)) continue;
                WalkFolder(Join(folder, e.name), &open, e.name, visitor);
            } else if (mode == WALK_FILES_AND_DESCEND || mode == WALK_FILES_ONLY) {
                // The length test comes before the file is marked as met: a file too long under
                // this path can still be offered later under a shorter one.
                if (!FitsLength(folder, e)) continue;
                if (!filesMet_.Insert({e.device, e.inode})) continue;
                if (!visitor.File(folder == u"\\" ? std::u16string_view(u"") : folder, e, open))
                    break;
            }
        }
    }
    visitor.LeaveFolder(folder);
}

}  // namespace melodeck
