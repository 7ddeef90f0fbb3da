// The WMA header reader on arbitrary file contents.
#include "FuzzSupport.h"
#include "mediainfo/AsfTagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    MemoryFileSource files;
    files.AddFile(u"\\f.wma", fuzz::Bytes(data, size));
    SongInfo info;
    const int result = ReadAsfTags(u"\\f.wma", &info, MakeFileAccessTable(files));
    // The result depends on the length alone: 29 bytes must give 0, while 30 bytes give 1 even if
    // they hold no usable header.
    fuzz::Check(result == (size < 30 ? 0 : 1));
    fuzz::CheckBounded(info);
    return 0;
}
