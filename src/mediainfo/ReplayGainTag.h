#pragma once
// The ReplayGain tags of song files, as text: REPLAYGAIN_TRACK_GAIN, REPLAYGAIN_TRACK_PEAK,
// REPLAYGAIN_ALBUM_GAIN and REPLAYGAIN_ALBUM_PEAK (WMA attributes, Vorbis comments;
// values such as "-6.48 dB" and "0.988"), and the R128_TRACK_GAIN and R128_ALBUM_GAIN
// comments of Opus (a whole number of 1/256 dB towards -23 LUFS, on top of the header's
// output gain, which the decoder applies). R128 gains are taken 5 dB up, to the -18 LUFS
// the ReplayGain reference lies at, so that songs of both kinds play equally loud.
// Names compare ignoring case.
//
// Threads: pure functions, any thread.
#include <string_view>

#include "platform/media/ReplayGain.h"

namespace melodeck {

bool IsReplayGainTag(std::u16string_view name);
// The same for a name in UTF-8 (a Vorbis comment's), which a song has dozens of: an
// ASCII name is told without a conversion.
bool IsReplayGainTag(std::string_view utf8Name);
// True when `name` is one of these tags; its value goes into `gain` when it reads as a
// number (leading blanks and a trailing unit such as " dB" are allowed).
bool TakeReplayGainTag(std::u16string_view name, std::u16string_view value, ReplayGainValues* gain);

}  // namespace melodeck
