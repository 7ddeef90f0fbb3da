// The MPEG-4 reader (atoms and ilst items) on arbitrary file contents.
#include "FuzzSupport.h"
#include "mediainfo/Mp4TagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    MemoryFileSource files;
    files.AddFile(u"\\f.m4a", fuzz::Bytes(data, size));
    SongInfo info;
    const int result = ReadMp4Tags(u"\\f.m4a", &info, MakeFileAccessTable(files));
    fuzz::Check(result == 0 || result == 1);
    fuzz::CheckJoined(info, size);
    return 0;
}
