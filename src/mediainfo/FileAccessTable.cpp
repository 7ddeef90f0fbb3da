#include "mediainfo/FileAccessTable.h"

#include <memory>

namespace melodeck {
namespace {

// A handle is a ByteStream that the table owns from open to close: the table is a
// C-style interface of opaque handles, so open releases the stream and close takes it
// back.
ByteStream* Stream(FileAccessTable::Handle file) {
    return static_cast<ByteStream*>(file);
}

FileAccessTable::Handle OpenFile(const void* context, std::u16string_view path) {
    const auto* source = static_cast<const FileSource*>(context);
    if (!source) return nullptr;
    return source->Open(path).release();
}

int64_t SeekFile(FileAccessTable::Handle file, int32_t offset, int32_t origin) {
    if (!file) return -1;
    switch (origin) {
        case FileAccessTable::kFromBegin:
            return Stream(file)->Seek(offset, SeekOrigin::Begin);
        case FileAccessTable::kFromCurrent:
            return Stream(file)->Seek(offset, SeekOrigin::Current);
        case FileAccessTable::kFromEnd:
            return Stream(file)->Seek(offset, SeekOrigin::End);
        default:
            return -1;
    }
}

int32_t ReadFile(FileAccessTable::Handle file, void* buffer, uint32_t bytes, uint32_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!file || !buffer) return 0;
    const int64_t n = Stream(file)->Read(buffer, bytes);
    if (n < 0) return 0;
    if (bytesRead) *bytesRead = static_cast<uint32_t>(n);
    return 1;
}

int64_t FileSize(FileAccessTable::Handle file) {
    return file ? Stream(file)->Size() : -1;
}

void CloseFile(FileAccessTable::Handle file) {
    std::unique_ptr<ByteStream> owner(Stream(file));
}

}  // namespace

FileAccessTable MakeFileAccessTable(const FileSource& source) {
    FileAccessTable table;
    table.context = &source;
    table.open = OpenFile;
    table.seek = SeekFile;
    table.read = ReadFile;
    table.size = FileSize;
    table.close = CloseFile;
    return table;
}

}  // namespace melodeck
