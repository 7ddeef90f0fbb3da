/*
 * Looks for a cover in two independent ways. For an embedded picture it settles the media type,
 * opens the file and passes the open reader to the finder for that format. For a folder picture it
 * lists the song's folder once and keeps the file whose name has the lowest rank.
 */
#include "mediainfo/PictureFinder.h"

#include <array>

#include "mediainfo/AsfPictureFinder.h"
#include "mediainfo/ContentType.h"
#include "mediainfo/FileAccessTable.h"
#include "mediainfo/FlacPictureFinder.h"
#include "mediainfo/Id3PictureFinder.h"
#include "mediainfo/MediaType.h"
#include "mediainfo/Mp4PictureFinder.h"
#include "mediainfo/OggPictureFinder.h"
#include "mediainfo/TagFileReader.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck {
namespace {

// The order of this table and the next is the order of preference, since Rank counts with their
// indexes; moving an entry changes which image wins.
constexpr std::array<std::u16string_view, 5> kStems = {u"cover", u"folder", u"front", u"albumart",
                                                       u"album art"};
constexpr std::array<std::u16string_view, 3> kExtensions = {u"jpg", u"jpeg", u"png"};

// The rank of an image name (stem first, then extension); -1 when it is none of them.
int Rank(std::u16string_view name) {
    // Split at the last dot, so "cover.front.jpg" has the stem "cover.front" and gets no rank.
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return -1;
    for (std::size_t s = 0; s < kStems.size(); ++s) {
        if (!text::EqualsNoCase(name.substr(0, dot), kStems[s])) continue;
        for (std::size_t e = 0; e < kExtensions.size(); ++e) {
            if (text::EqualsNoCase(name.substr(dot + 1), kExtensions[e])) {
                // The stem weighs more than the extension: "folder.png" gives 1 * 3 + 2 = 5,
                // behind "cover.png" with 2.
                return static_cast<int>(s * kExtensions.size() + e);
            }
        }
    }
    return -1;
}

}  // namespace

bool FindEmbeddedPicture(std::u16string_view path, const FileSource& files, EmbeddedPicture* out) {
    if (!out) return false;
    const FileAccessTable table = MakeFileAccessTable(files);
    uint32_t type = SniffMediaType(path, table);
    if (type == 0) type = GetMediaType(path);
    TagFileReader file(table, path);
    if (!file.IsOpen()) return false;
    switch (type) {
        case MEDIA_MP3:
        case MEDIA_AAC:
            return FindId3Picture(file, out);
        case MEDIA_WMA:
            return FindAsfPicture(file, out);
        case MEDIA_FLAC:
            return FindFlacPicture(file, out);
        case MEDIA_OGG:
        case MEDIA_OPUS:
            return FindOggPicture(file, out);
        case MEDIA_MP4:
            return FindMp4Picture(file, out);
        default:
            return false;
    }
}

std::u16string FindFolderPicture(const DeviceFileSystem& files, std::u16string_view songPath) {
    const std::size_t slash = songPath.rfind(u'\\');
    if (slash == std::u16string_view::npos) return {};
    // Keeps the trailing backslash, so that a file name can be appended as it is.
    const std::u16string folder(songPath.substr(0, slash + 1));
    std::vector<DirEntry> entries;
    // For a song in the root, such as "\a.mp3", the part before the slash is empty, so the root is
    // named outright.
    if (!files.Enumerate(slash == 0 ? u"\\" : songPath.substr(0, slash), &entries)) return {};
    int best = -1;
    std::u16string found;
    for (const DirEntry& entry : entries) {
        if (entry.isFolder) continue;
        const int rank = Rank(entry.name);
        // Strictly lower only: of two names with the same rank, the one listed first stays.
        if (rank >= 0 && (best < 0 || rank < best)) {
            best = rank;
            found = folder + entry.name;
        }
    }
    return found;
}

}  // namespace melodeck
