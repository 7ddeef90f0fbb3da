// The FLAC reader (metadata blocks and the Vorbis comment) on arbitrary file contents.
#include "FuzzSupport.h"
#include "mediainfo/FlacTagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    MemoryFileSource files;
    files.AddFile(u"\\f.flac", fuzz::Bytes(data, size));
    SongInfo info;
    const int result = ReadFlacTags(u"\\f.flac", &info, MakeFileAccessTable(files));
    fuzz::Check(result == 0 || result == 1);
    fuzz::CheckJoined(info, size);
    return 0;
}
