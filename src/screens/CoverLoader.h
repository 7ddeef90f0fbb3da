#pragma once
// The cover of one song, as the cover cache's worker loads it: a picture embedded in
// the song (FindEmbeddedPicture), written out once for the desktop (CoverArtFiles),
// else the image in the song's folder (FindFolderPicture, whose own file the desktop
// is given); then decoded and scaled to the place's size (DecodeCover). A picture that
// cannot be shown leaves the bitmap null, the art path stays; a folder image larger
// than kMaxPictureBytes is not read.
//
// Threads: any (the cover worker); the file system and the art files are shared
// read-only.
#include <string>

#include "screens/CoverCache.h"

namespace melodeck {

class DeviceFileSystem;
namespace posix {
class CoverArtFiles;
}

Cover LoadCover(const DeviceFileSystem& files, const posix::CoverArtFiles& art,
                const std::u16string& path, int side);

}  // namespace melodeck
