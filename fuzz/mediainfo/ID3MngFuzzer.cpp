// The tag manager on arbitrary file contents: Open, the five queries, Clear.
#include "FuzzSupport.h"
#include "mediainfo/ID3Mng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace melodeck;
    MemoryFileSource files;
    files.AddFile(u"\\f.aac", fuzz::Bytes(data, size));
    // Declared before the manager because Open takes its address: the table then outlives the
    // manager.
    const FileAccessTable table = MakeFileAccessTable(files);
    CID3Mng manager;
    const uint32_t result = manager.Open(u"\\f.aac", &table);
    fuzz::Check(result == ID3_OK || result == ID3_E_NO_TAG);
    std::u16string value;
    for (uint32_t id : {TAG_TITLE, TAG_ARTIST, TAG_ALBUM, TAG_GENRE, TAG_COMPOSER}) {
        const uint32_t r = manager.GetValue(id, &value);
        fuzz::Check(r == ID3_OK || r == ID3_E_VALUE_ABSENT);
        // Without a tag every value must be absent; with one, single values may still be missing.
        fuzz::Check(result == ID3_OK || r == ID3_E_VALUE_ABSENT);
    }
    // An id outside the five above has its own error, tag or no tag.
    fuzz::Check(manager.GetValue(0x60000005, &value) == ID3_E_UNKNOWN_VALUE);
    manager.Clear();
    return 0;
}
