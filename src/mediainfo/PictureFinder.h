#pragma once
// Where a song's cover comes from: a picture embedded in the song's tags, else an image
// beside it in its folder.
//
// FindEmbeddedPicture reads the tags of the file's format: its first bytes decide
// (SniffMediaType), else its extension: ID3v2 for MP3 and AAC, the ASF header for WMA,
// metadata blocks and comments for FLAC, the comment packets for Ogg Vorbis, Opus and
// Ogg FLAC, the covr item for MPEG-4. See EmbeddedPicture.h for the choice and bounds.
//
// FindFolderPicture looks in the song's folder for "cover", "folder", "front",
// "albumart" or "album art" with the extension ".jpg", ".jpeg" or ".png", names and
// extensions in any case, preferred in that order.
//
// Threads: any thread; no shared state. Both read files: call them off the UI thread.
#include <string>
#include <string_view>

#include "mediainfo/EmbeddedPicture.h"
#include "mediainfo/FileSource.h"

namespace melodeck {

class DeviceFileSystem;

// False when the song has no picture that can be read (or cannot be opened).
bool FindEmbeddedPicture(std::u16string_view path, const FileSource& files, EmbeddedPicture* out);
// The device path of the folder's image; empty when there is none.
std::u16string FindFolderPicture(const DeviceFileSystem& files, std::u16string_view songPath);

}  // namespace melodeck
