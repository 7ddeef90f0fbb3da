#pragma once
// ASX playlists of other applications, read only. The file is read as lines split at
// LF; only lines holding "Ref href" or "REF HREF" (these two letter cases) count, and
// of those the text between the first two double quotes. A file with "UTF-8" in any
// line is UTF-8 and its references are taken unchanged; otherwise the references are
// in the ANSI code page and must begin with "..": the playlist's folder is put in
// front and the result canonicalised. Any other reference in such a file makes the
// whole read fail (the caller then takes no entries at all).
//
// Threads: pure functions (ReadAsxFile reads through the device file system).
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class DeviceFileSystem;

// `playlistPath` gives the folder for relative references.
bool ParseAsx(std::string_view bytes, std::u16string_view playlistPath,
              std::vector<std::u16string>* references);
bool ReadAsxFile(const DeviceFileSystem& files, std::u16string_view path,
                 std::vector<std::u16string>* references);

}  // namespace melodeck
