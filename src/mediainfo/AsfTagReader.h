#pragma once
// ReadAsfTags: the WMA reader behind ReadMediaInfo. Walks the objects of the ASF
// header: the content description gives title and artist (author), the extended content
// description gives album ("WM/AlbumTitle"), genre ("WM/Genre") and composer
// ("WM/Composer"), album artist ("WM/AlbumArtist") and the track, disc and year numbers
// ("WM/TrackNumber", "WM/PartOfSet", "WM/Year"). Fields it sets are overwritten; others
// are left as they are.
//
// Returns 0 only when the file cannot be opened or is shorter than 30 bytes; 1 otherwise,
// also for a file that is not ASF or whose header is damaged (the walk stops at a short
// read or an object smaller than its header, keeping what it found). A string or
// descriptor too long for its field (260 bytes or more) or of a type no field keeps is
// passed over by its length: that field stays empty, the values after it are read. No
// field takes more than 259 bytes of string data.
//
// Threads: any thread.
#include <cstdint>
#include <string_view>

#include "mediainfo/FileAccessTable.h"
#include "mediainfo/SongInfo.h"

namespace melodeck {

// The GUID every ASF file starts with, as stored (the first three fields little-endian).
inline constexpr uint8_t kAsfHeaderObject[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

int ReadAsfTags(std::u16string_view path, SongInfo* info, const FileAccessTable& files);

}  // namespace melodeck
