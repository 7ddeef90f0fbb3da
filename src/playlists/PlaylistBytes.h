#pragma once
// The bytes of another application's playlist file, read through the device file
// system. Such files are outside input and every entry costs a file lookup later, so
// a read takes the first kAsxMaxBytes of a file at most.
//
// Threads: any thread (the device file system is thread-safe).
#include <string>
#include <string_view>

namespace melodeck {

class DeviceFileSystem;

// False when the file cannot be opened or read. `cut` is set when the file is longer
// than the limit.
bool ReadPlaylistBytes(const DeviceFileSystem& files, std::u16string_view path, std::string* bytes,
                       bool* cut);

}  // namespace melodeck
