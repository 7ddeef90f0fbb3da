#pragma once
// Writes the piece the trim dialog's user confirmed: the whole song is copied as it
// is; any shorter selection is cut by the trimming engine (frames from mark-in up to
// mark-out, whole seconds).
//
// Threads: the caller's (the trim dialog's UI thread).
#include <string_view>

namespace melodeck {

class DeviceFileSystem;

// False when nothing usable was written (the destination is then left as it was, or
// missing); the source is only read.
bool WriteTrimPiece(const DeviceFileSystem& files, std::u16string_view source,
                    std::u16string_view destination, int markIn, int markOut, int duration);

}  // namespace melodeck
