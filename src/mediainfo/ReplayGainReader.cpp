/*
 * Checks the path's media type before running the full tag reader, then keeps only the gain
 * values.
 */
#include "mediainfo/ReplayGainReader.h"

#include "mediainfo/MediaInfo.h"

namespace melodeck {

ReplayGainValues ReadReplayGain(std::u16string_view path, const FileSource& files) {
    if (!(GetMediaType(path) & (MEDIA_WMA | MEDIA_OGG | MEDIA_OPUS))) return {};
    SongInfo info;
    ReadMediaInfo(path, &info, files);
    return info.gain;
}

}  // namespace melodeck
