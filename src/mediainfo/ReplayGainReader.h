#pragma once
// ReadReplayGain: the ReplayGain values of a song file that the playback engine does not
// take from the file's tags itself, read by the program's own readers: the attributes of
// WMA files and the Vorbis comments of Ogg and Opus files (where Opus keeps its R128
// gains). Other types give no values without reading the file: the engine reads their
// tags (ID3v2 TXXX and RVA2, FLAC comments, MPEG-4 freeform items).
//
// Threads: any thread; no shared state.
#include <string_view>

#include "mediainfo/FileSource.h"
#include "platform/media/ReplayGain.h"

namespace melodeck {

ReplayGainValues ReadReplayGain(std::u16string_view path, const FileSource& files);

}  // namespace melodeck
