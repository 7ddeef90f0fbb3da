#pragma once
// Where the tag readers get their bytes: a source of read-only files by device path.
// The same parsers read real files (DeviceFileSource) and memory (MemoryFileSource, for
// tests and fuzzing).
//
// Threads: a FileSource is shared by every thread that reads tags, so its operations are
// const and thread-safe; a ByteStream belongs to the one thread that opened it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {

// One open file, read only.
class ByteStream {
  public:
    virtual ~ByteStream() = default;
    // Bytes read (short at the end of the file), -1 on error.
    virtual int64_t Read(void* buffer, std::size_t bytes) = 0;
    // New position, -1 on error (also for a position before the start).
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Tell() = 0;
    // File size, -1 on error; the position does not change.
    virtual int64_t Size() = 0;
};

class FileSource {
  public:
    virtual ~FileSource() = default;
    // True for files and folders (a folder named like a song "exists").
    virtual bool Exists(std::u16string_view path) const = 0;
    // Null when the file cannot be opened.
    virtual std::unique_ptr<ByteStream> Open(std::u16string_view path) const = 0;
};

}  // namespace melodeck
