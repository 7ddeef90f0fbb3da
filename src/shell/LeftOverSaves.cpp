/*
 * Runs one sweep per save folder in a fixed order; two paths come from the settings, which must
 * hold their final folders before the call.
 */
#include "shell/LeftOverSaves.h"

#include "platform/vfs/FileReplacement.h"
#include "ringtone/dialog/RingtonePaths.h"
#include "settings/Settings.h"

namespace melodeck {

void RemoveLeftOverSaves(const DeviceFileSystem& files, const Settings& settings) {
    // The ringtone folder is a constant, so it is swept whatever the settings say.
    for (const std::u16string_view folder :
         {std::u16string_view(settings.DataFolder()),
          std::u16string_view(settings.PlaylistsFolder()), std::u16string_view(kRingtoneFolder)}) {
        FileReplacement::RemoveLeftOver(files, folder);
    }
}

}  // namespace melodeck
