#pragma once
// Copies a file with progress and cancel as a FileReplacement: the destination is either
// the old file or the whole new one, a failure or a cancel removes only the temporary
// file, the source is only read, and a destination that is the source fails.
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
