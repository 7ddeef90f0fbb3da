#pragma once
// Copies a file so that the destination is either the old file or the whole new one:
// the bytes go into a new file beside the destination, which replaces it (rename) only
// when everything was written and flushed. A failure or a cancel deletes only that new
// file; the source is only read. Copying a file onto itself fails.
//
// Threads: any thread (the ringtone screen's copy worker, the trim dialog).
#include <cstdint>
#include <functional>
#include <string_view>

namespace melodeck {

class DeviceFileSystem;

// Called after every chunk with the bytes copied and the total; false cancels the copy.
using CopyProgressFn = std::function<bool(uint64_t done, uint64_t total)>;

bool CopyFileReplacing(const DeviceFileSystem& files, std::u16string_view from,
                       std::u16string_view to, const CopyProgressFn& progress = {});

}  // namespace melodeck
