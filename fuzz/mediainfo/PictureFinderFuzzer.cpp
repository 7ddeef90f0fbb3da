// The cover finders on arbitrary file contents. The first input byte picks the file's
// extension, the rest is the file (the seeds are ReadMediaInfo's).
#include "FuzzSupport.h"
#include "mediainfo/PictureFinder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    if (size == 0) return 0;
    static const char16_t* const kPaths[] = {u"\\Song.mp3", u"\\Song.wma",  u"\\Song.aac",
                                             u"\\Song.ogg", u"\\Song.flac", u"\\Song.opus",
                                             u"\\Song.m4a", u"\\Song.txt"};
    const char16_t* path = kPaths[data[0] % 8];
    MemoryFileSource files;
    files.AddFile(path, fuzz::Bytes(data + 1, size - 1));
    EmbeddedPicture picture;
    if (FindEmbeddedPicture(path, files, &picture)) {
        fuzz::Check(!picture.bytes.empty() && picture.bytes.size() <= kMaxPictureBytes);
        // Base64 comments decode to fewer bytes than they take; other pictures are copies.
        fuzz::Check(picture.bytes.size() < size);
    }
    return 0;
}
