// The Ogg reader (pages, packets and the Vorbis comment) on arbitrary file contents.
#include "FuzzSupport.h"
#include "mediainfo/MediaType.h"
#include "mediainfo/OggTagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    MemoryFileSource files;
    files.AddFile(u"\\f.ogg", fuzz::Bytes(data, size));
    SongInfo info;
    const uint32_t codec = ReadOggTags(u"\\f.ogg", &info, MakeFileAccessTable(files));
    fuzz::Check(codec == 0 || codec == MEDIA_OGG || codec == MEDIA_OPUS);
    fuzz::CheckJoined(info, size);
    return 0;
}
