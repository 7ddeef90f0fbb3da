#pragma once
// Which ReplayGain a song plays with. The setting (the registry value
// "music_player_replaygain") is off, track, or auto: auto takes the album gain while the
// queue plays an album in order (not shuffled, and the song before or after this one in
// the queue is from the same album), else the track gain. A song without the gain the
// mode asks for falls back as ReplayGainScale says.
//
// Threads: pure functions, any thread.
#include <cstdint>
#include <string_view>

#include "platform/media/ReplayGain.h"

namespace melodeck {

enum class ReplayGainSetting : int32_t { Off = 0, Track = 1, Auto = 2 };

// A stored value that is none of the three reads as the default, Auto.
ReplayGainSetting ReplayGainSettingFrom(int32_t stored);

// Whether a song of `album` plays as part of that album: with shuffle off, the song
// before or after it in the queue ("" at either end) is of the same album (not empty;
// compared ignoring case).
bool PlaysAlbumInOrder(bool shuffle, std::u16string_view album, std::u16string_view before,
                       std::u16string_view after);

ReplayGainMode ChooseReplayGainMode(ReplayGainSetting setting, bool albumInOrder);

}  // namespace melodeck
