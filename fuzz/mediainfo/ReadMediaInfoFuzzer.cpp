// ReadMediaInfo end to end. The first input byte picks the file's extension, the rest
// is the file.
#include "FuzzSupport.h"
#include "mediainfo/MediaInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    if (size == 0) return 0;
    static const char16_t* const kPaths[] = {
        u"\\Music\\Song.mp3",  u"\\Music\\Song.wma", u"\\Music\\Song.aac",
        u"\\Music\\Song.asx",  u"\\Music\\Song.ogg", u"\\Music\\Song.flac",
        u"\\Music\\Song.opus", u"\\Music\\Song.m4a", u"\\Music\\Song.txt"};
    const char16_t* path = kPaths[data[0] % 9];
    const std::string file = fuzz::Bytes(data + 1, size - 1);
    MemoryFileSource files;
    files.AddFile(path, file);
    SongInfo info;
    const int result = ReadMediaInfo(path, &info, files);
    // A song file may be read as the song type its content shows.
    const uint32_t named = GetMediaType(path);
    fuzz::Check(info.type == named || ((named & MEDIA_ANY_SONG) && (info.type & MEDIA_ANY_SONG)));
    fuzz::CheckBounded(info);
    fuzz::Check(!info.title.empty());  // at worst the file name
    switch (info.type) {
        case MEDIA_MP3:
            fuzz::Check(result == 1);
            break;
        case MEDIA_WMA:
            fuzz::Check(result == (file.size() < 30 ? 0 : 1));
            break;
        case MEDIA_AAC:
        case MEDIA_FLAC:
        case MEDIA_OGG:
        case MEDIA_OPUS:
        case MEDIA_MP4:
            // 0 only for the file's own type: another is taken only when its reader finds it.
            fuzz::Check(result == 1 || (result == 0 && info.type == named));
            break;
        default:
            fuzz::Check(result == 0);
    }
    return 0;
}
