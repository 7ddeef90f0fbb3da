/*
 * Records a ring tone as three registry values, the host path being worked out first, so a device
 * path that has no host form leaves the registry untouched.
 */
#include "ringtone/screen/RingtoneSound.h"

#include <string>

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

bool SetRingtoneSound(Registry& registry, const DeviceFileSystem& files,
                      std::u16string_view devicePath) {
    std::string host;
    if (!files.ToHostPath(devicePath, &host)) return false;
    const RegRoot root = RegRoot::CurrentUser;
    // The chain stops at the first failed write, and the type is written last.
    return registry.SetString(root, kRingtoneSoundKey, kSoundValue, text::Cut(devicePath)) &&
           registry.SetString(root, kRingtoneSoundKey, kSoundHostPathValue, text::FromUtf8(host)) &&
           registry.SetDword(root, kRingtoneSoundKey, kSoundTypeValue, SND_TYPE_FILE);
}

}  // namespace melodeck
