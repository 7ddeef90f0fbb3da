/*
 * Builds the target path in the ringtone folder, creates the folder if needed, then moves or
 * copies the file there and, unless it is only stored, registers it as the ring tone. The steps
 * depend on each other: the ring tone is set only after the file is in place.
 */
#include "ringtone/screen/RingtoneStore.h"

#include "platform/vfs/DeviceFileSystem.h"
#include "ringtone/dialog/RingtonePaths.h"
#include "ringtone/screen/RingtoneSound.h"
#include "settings/FolderPath.h"

namespace melodeck {

bool RingtoneExists(const RingtoneStore& store, std::u16string_view name) {
    return store.files->Exists(std::u16string(kRingtoneFolder) + std::u16string(name));
}

bool CopyToRingtones(const RingtoneStore& store, std::u16string_view source,
                     std::u16string_view newName, const CopyProgressFn& progress, bool move,
                     bool storeOnly, std::u16string* target) {
    if (source.empty()) return false;
    const DeviceFileSystem& files = *store.files;
    const std::u16string to = std::u16string(kRingtoneFolder) +
                              std::u16string(newName.empty() ? FileNameOf(source) : newName);
    std::u16string folder(kRingtoneFolder);
    // Drops the trailing backslash, as the folder itself is tested and created, not a path inside
    // it.
    folder.pop_back();
    if (!files.IsFolder(folder)) CreateFolderWithParents(files, folder);
    if (move) {
        // A rename within one file system; otherwise a complete copy first.
        if (!files.Replace(source, to)) {
            if (!CopyFileReplacing(files, source, to, progress)) return false;
            // The source goes only after a complete copy; a failed or cancelled one returns above
            // and keeps it.
            files.DeleteFile(source);
        }
        if (progress) progress(1, 1);
    } else if (!CopyFileReplacing(files, source, to, progress)) {
        return false;
    }
    // Set before the registry step, so the caller has the path even when setting the ring tone
    // fails.
    if (target) *target = to;
    return storeOnly || SetRingtoneSound(*store.registry, files, to);
}

bool StoreInRingtones(const RingtoneStore& store, std::u16string_view source,
                      std::u16string_view newName, const CopyProgressFn& progress, bool move,
                      std::u16string* target) {
    return CopyToRingtones(store, source, newName, progress, move, true, target);
}

}  // namespace melodeck
