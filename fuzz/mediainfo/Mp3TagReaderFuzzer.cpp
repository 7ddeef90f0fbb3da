// The MP3 tag reader (ID3v2 and ID3v1) on arbitrary file contents.
#include "FuzzSupport.h"
#include "mediainfo/Mp3TagReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    MemoryFileSource files;
    files.AddFile(u"\\f.mp3", fuzz::Bytes(data, size));
    const Mp3TagValues values = CMp3TagReader::Read(u"\\f.mp3", MakeFileAccessTable(files));
    // Every text comes from bytes of the file: none can be longer than it.
    for (const auto* v : {&values.title, &values.artist, &values.album, &values.composer}) {
        fuzz::Check(v->size() <= size);
    }
    return 0;
}
