#pragma once
// The phone's ring tone ("ring tone, line 1") is one of the current user's sound
// settings in the registry, where a phone or softphone program reads it:
//
//   [HKEY_CURRENT_USER\ControlPanel\Sounds\RingTone0]
//   "Sound"="\Windows\Rings\RT_Intro.mp3"     the file, as a device path
//   "HostPath"="/home/me/.local/share/melodeck/device/Windows/Rings/RT_Intro.mp3"
//   "Type"=dword:00000001                      1 = a sound file
//
// Threads: any thread (the ringtone screen's copy worker sets it).
#include <cstdint>
#include <string_view>

namespace melodeck {

class DeviceFileSystem;
class Registry;

inline constexpr char16_t kRingtoneSoundKey[] = u"ControlPanel\\Sounds\\RingTone0";
inline constexpr char16_t kSoundValue[] = u"Sound";
inline constexpr char16_t kSoundHostPathValue[] = u"HostPath";
inline constexpr char16_t kSoundTypeValue[] = u"Type";
inline constexpr uint32_t SND_TYPE_FILE = 1;

// Makes `devicePath` the ring tone. False when a value cannot be written.
bool SetRingtoneSound(Registry& registry, const DeviceFileSystem& files,
                      std::u16string_view devicePath);

}  // namespace melodeck
