#pragma once
// The cache of a table's four value lists, so that category lists exist at start-up
// without reading the database.
//
// Format (little-endian, no header, no version, no checksum): the lists in the order
// artists, albums, genres, composers; each a 32-bit count, then that many strings;
// each string a 32-bit byte length L = (units + 1) x 2 and L bytes of UTF-16LE
// including the terminating 0. Strings are written in list order, at most 259 units.
//
// Reading: a missing or short file leaves the remaining lists empty. A string is the
// units before its first 0, at most L / 2 - 1 of them. A string length
// that is odd, below 2 or above 520 bytes cannot come from the writer: the file is
// damaged, every list is left empty and the next scan rebuilds them.
// Writing is a FileReplacement (a temporary file beside it, renamed over it), so that a
// crash or a full disk never leaves a truncated cache; a file that already holds the
// bytes is left alone.
//
// Threads: the caller holds the table lock over the lists.
#include <array>
#include <string>
#include <string_view>

#include "containers/StringList.h"

namespace melodeck {

class DeviceFileSystem;

class CacheFile {
  public:
    static constexpr uint32_t kMaxStringBytes = 520;

    enum class ReadResult { Read, Missing, Short, Damaged };

    // Appends the strings of `bytes` to the four lists (cleared first).
    static ReadResult Parse(std::string_view bytes, const std::array<StringList*, 4>& lists);
    static std::string Serialize(const std::array<StringList*, 4>& lists);

    // Device path of the cache file.
    static ReadResult Read(const DeviceFileSystem& files, std::u16string_view path,
                           const std::array<StringList*, 4>& lists);
    [[nodiscard]] static bool Write(const DeviceFileSystem& files, std::u16string_view path,
                                    const std::array<StringList*, 4>& lists);
};

}  // namespace melodeck
