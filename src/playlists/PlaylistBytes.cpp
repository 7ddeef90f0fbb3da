#include "playlists/PlaylistBytes.h"

#include <algorithm>

#include "platform/vfs/DeviceFileSystem.h"
#include "playlists/AsxReader.h"

namespace melodeck {

bool ReadPlaylistBytes(const DeviceFileSystem& files, std::u16string_view path, std::string* bytes,
                       bool* cut) {
    *cut = false;
    bytes->clear();
    DeviceFile file = files.Open(path, OpenMode::Read);
    if (!file) return false;
    // One byte more than is taken tells a file of exactly the limit from a longer one.
    const int64_t size = file.Size();
    if (size < 0) return false;
    bytes->resize(std::min<std::size_t>(static_cast<std::size_t>(size), kAsxMaxBytes) + 1);
    const int64_t n = file.Read(bytes->data(), bytes->size());
    if (n < 0) return false;
    bytes->resize(static_cast<std::size_t>(n));
    if (bytes->size() > kAsxMaxBytes) {
        bytes->resize(kAsxMaxBytes);
        *cut = true;
    }
    return true;
}

}  // namespace melodeck
