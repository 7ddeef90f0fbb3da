#pragma once
// The ringtone folder "\Windows\Rings\": whether a name is taken there, and putting a
// file in it, as a copy (with progress and cancel) or a move, optionally making it the
// phone's ring tone (RingtoneSound.h). The folder is created when it is missing.
//
// A copy never leaves a partial file (RingtoneFileCopy.h); a move replaces the target
// in one rename, or, across file systems, copies and then deletes the source. A file of
// the same name is replaced only once the new one is complete.
//
// Threads: any thread; the ringtone screen's copy worker calls them.
#include <string>
#include <string_view>

#include "ringtone/screen/RingtoneFileCopy.h"

namespace melodeck {

class DeviceFileSystem;
class Registry;

struct RingtoneStore {
    const DeviceFileSystem* files = nullptr;
    Registry* registry = nullptr;
};

bool RingtoneExists(const RingtoneStore& store, std::u16string_view name);

// The target is the folder + `newName`, or + the source's file name when `newName` is
// empty. Unless `storeOnly`, the target becomes the ring tone; a failure to set it makes
// the call fail (the file stays in the folder). *target (may be null) gets the path.
bool CopyToRingtones(const RingtoneStore& store, std::u16string_view source,
                     std::u16string_view newName, const CopyProgressFn& progress, bool move,
                     bool storeOnly, std::u16string* target = nullptr);
bool StoreInRingtones(const RingtoneStore& store, std::u16string_view source,
                      std::u16string_view newName, const CopyProgressFn& progress, bool move,
                      std::u16string* target = nullptr);

}  // namespace melodeck
