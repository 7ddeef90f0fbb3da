// ReadMediaInfo end to end. The first input byte picks the file's extension, the rest
// is the file.
#include "FuzzSupport.h"
#include "mediainfo/MediaInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    // An empty input has no byte to pick the path with.
    if (size == 0) return 0;
    static const char16_t* const kPaths[] = {u"\\Music\\Song.mp3", u"\\Music\\Song.wma",
                                             u"\\Music\\Song.aac", u"\\Music\\Song.asx",
                                             u"\\Music\\Song.ogg"};
    // The remainder makes every byte valid: 2 and 7 both pick .aac. The seeds rely on the order of
    // the first three paths.
    const char16_t* path = kPaths[data[0] % 5];
    const std::string file = fuzz::Bytes(data + 1, size - 1);
    MemoryFileSource files;
    files.AddFile(path, file);
    SongInfo info;
    const int result = ReadMediaInfo(path, &info, files);
    fuzz::Check(info.type == GetMediaType(path));
    fuzz::CheckBounded(info);
    fuzz::Check(!info.title.empty());  // at worst the file name
    switch (info.type) {
        case MEDIA_MP3:
            fuzz::Check(result == 1);
            break;
        case MEDIA_WMA:
            // Counts the file without the selector byte: an input of 30 bytes leaves a file of 29
            // and must give 0.
            fuzz::Check(result == (file.size() < 30 ? 0 : 1));
            break;
        case MEDIA_AAC:
            fuzz::Check(result == 0 || result == 1);
            break;
        default:
            // Other types report 0, although the title check above holds for them too.
            fuzz::Check(result == 0);
    }
    return 0;
}
