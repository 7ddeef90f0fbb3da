#pragma once
// ASX playlists of other applications, read only. The file is read as lines split at
// LF; only lines holding "Ref href" or "REF HREF" (these two letter cases) count, and
// of those the text between the first two double quotes. A file with "UTF-8" in any
// line is UTF-8 and its references are taken unchanged; otherwise the references are
// in the ANSI code page and must begin with "..": the playlist's folder is put in
// front and the result canonicalised. Any other reference in such a file makes the
// whole read fail (the caller then takes no entries at all).
//
// Other applications' files are outside input, and every entry costs a file lookup
// later: a read takes the first 4 MiB of a file and the first 5,000 references at most,
// and says when it cut a file that way.
//
// Threads: pure functions (ReadAsxFile reads through the device file system).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class DeviceFileSystem;

inline constexpr std::size_t kAsxMaxBytes = 4 << 20;
inline constexpr std::size_t kAsxMaxReferences = 5000;

// `playlistPath` gives the folder for relative references. `cut` (may be null) is set
// when references past kAsxMaxReferences were left out.
bool ParseAsx(std::string_view bytes, std::u16string_view playlistPath,
              std::vector<std::u16string>* references, bool* cut = nullptr);
// `cut` (may be null) is set when the file was cut at kAsxMaxBytes or at
// kAsxMaxReferences.
bool ReadAsxFile(const DeviceFileSystem& files, std::u16string_view path,
                 std::vector<std::u16string>* references, bool* cut = nullptr);

}  // namespace melodeck
