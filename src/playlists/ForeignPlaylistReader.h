#pragma once
// Playlists other programs leave in the playlist folders, read only like ASX files:
// M3U (".m3u" in the ANSI code page, ".m3u8" in UTF-8), PLS (ANSI) and XSPF (UTF-8);
// a file of an ANSI type that begins with a UTF-8 byte-order mark is UTF-8. Each
// location (PlaylistLocation.h) becomes the device path of its file: a host path
// through the device file system's mounts and cards, its names mapped as every host
// name is (DeviceName.h); a device path as it stands, "." and ".." resolved.
//
// An ANSI file's location is looked up as its text and, when no file is there, as its
// bytes: what one program wrote in its code page names the same file as a host name in
// UTF-8, and another writes UTF-8 into ".m3u" files, or names files in the old code
// page itself.
//
// Network locations are left out. A location that no mount or card holds (or one of
// another system, "C:\...") is left out and counted in `outside`, so that the caller
// can say so. Device paths longer than 259 characters, which the library never holds,
// are left out. Whether a referenced file exists and is a song is the caller's test.
// The size and entry limits are those of ASX files (AsxReader.h); `cut` tells that one
// was reached.
//
// Threads: any thread (reads through the device file system).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace melodeck {

class DeviceFileSystem;

struct ForeignPlaylist {
    std::vector<std::u16string> references;  // device paths, in playlist order
    bool cut = false;
    std::size_t outside = 0;
};

// True for the types ReadForeignPlaylist reads (MediaType.h).
bool IsForeignPlaylistType(uint32_t type);

// `type`: the playlist's media type. False when the file cannot be read or is of no
// foreign type.
bool ReadForeignPlaylist(const DeviceFileSystem& files, std::u16string_view path, uint32_t type,
                         ForeignPlaylist* out);

}  // namespace melodeck
