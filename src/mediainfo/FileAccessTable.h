#pragma once
// The five file operations the tag readers read through. The table is a plain value
// filled once (MakeFileAccessTable) and then shared read-only by every thread that reads tags.
//
// Handles are opaque; 0 means the file cannot be opened. A handle belongs to the thread
// that opened it until it is closed.
#include <cstdint>
#include <string_view>

#include "mediainfo/FileSource.h"

namespace melodeck {

struct FileAccessTable {
    using Handle = void*;

    // Seek origins.
    static constexpr int32_t kFromEnd = 0;
    static constexpr int32_t kFromBegin = 1;
    static constexpr int32_t kFromCurrent = 2;

    const void* context = nullptr;
    // Read-only open; nullptr when the file cannot be opened.
    Handle (*open)(const void* context, std::u16string_view path) = nullptr;
    // The new position; negative on failure.
    int64_t (*seek)(Handle file, int32_t offset, int32_t origin) = nullptr;
    // Nonzero on success; *bytesRead is short at the end of the file.
    int32_t (*read)(Handle file, void* buffer, uint32_t bytes, uint32_t* bytesRead) = nullptr;
    // File size in bytes (negative on failure); the position does not change.
    int64_t (*size)(Handle file) = nullptr;
    void (*close)(Handle file) = nullptr;

    bool IsComplete() const { return open && seek && read && size && close; }
};

// A table over `source`, which must outlive every use of the table.
FileAccessTable MakeFileAccessTable(const FileSource& source);

}  // namespace melodeck
