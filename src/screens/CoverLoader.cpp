/*
 * Collects the encoded picture from the song or its folder into one byte buffer, which is then
 * decoded. LoadCover sets the art path before it reads the folder image or decodes, so a failure
 * in either still returns the path.
 */
#include "screens/CoverLoader.h"

#include <new>
#include <vector>

#include "mediainfo/DeviceFileSource.h"
#include "mediainfo/PictureFinder.h"
#include "platform/canvas/CoverImage.h"
#include "platform/posix/CoverArtFiles.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

bool ReadImage(const DeviceFileSystem& files, std::u16string_view path,
               std::vector<uint8_t>* bytes) {
    DeviceFile file = files.Open(path, OpenMode::Read);
    const int64_t size = file ? file.Size() : -1;
    // A file that did not open counts as size -1, so this one test rejects it along with empty and
    // oversized files, before any memory is reserved.
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxPictureBytes) return false;
    try {
        bytes->resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A read may deliver less than asked, so it repeats from where the last one ended; an error or
    // an early end of file fails the whole image.
    for (std::size_t got = 0; got < bytes->size();) {
        const int64_t n = file.Read(bytes->data() + got, bytes->size() - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Cover LoadCover(const DeviceFileSystem& files, const posix::CoverArtFiles& art,
                const std::u16string& path, int side) {
    Cover cover;
    std::vector<uint8_t> bytes;
    EmbeddedPicture picture;
    if (FindEmbeddedPicture(path, DeviceFileSource(files), &picture)) {
        bytes = std::move(picture.bytes);
        cover.artPath = art.Store(bytes);
    } else {
        const std::u16string image = FindFolderPicture(files, path);
        if (image.empty()) return cover;
        files.ToHostPath(image, &cover.artPath);
        // At side 0 only the path is wanted, so the image file is not read.
        if (side > 0 && !ReadImage(files, image, &bytes)) return cover;
    }
    Bitmap bitmap;
    if (side > 0 && DecodeCover(bytes, side, &bitmap)) {
        cover.bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
    }
    return cover;
}

}  // namespace melodeck
