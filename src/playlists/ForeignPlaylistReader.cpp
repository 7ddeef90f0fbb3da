/*
 * Turns the bytes of an M3U, PLS or XSPF playlist into device paths. A parser chosen by media type
 * splits the bytes into raw locations; each is then classified and either mapped to a device path,
 * counted as outside or dropped. Whether the text is ANSI is settled once per file, but in an ANSI
 * file the choice between a location's converted text and its raw bytes is made per location, by
 * looking which file exists.
 */
#include "playlists/ForeignPlaylistReader.h"

#include "library/FolderClassifier.h"
#include "mediainfo/MediaType.h"
#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"
#include "platform/vfs/DeviceName.h"
#include "playlists/M3uReader.h"
#include "playlists/PathCanonicalizer.h"
#include "playlists/PlaylistBytes.h"
#include "playlists/PlaylistLocation.h"
#include "playlists/PlsReader.h"
#include "playlists/XspfReader.h"

namespace melodeck {
namespace {

// "\a\b" in host bytes -> the device path of those names.
std::u16string DevicePathOf(std::string_view bytes) {
    std::u16string path;
    // The loop also runs with `at` equal to the size, so a trailing "\" still yields its empty
    // last name. "\a\b" splits into "", "a" and "b"; the "\" is put back before each name but the
    // first.
    for (std::size_t at = 0; at <= bytes.size();) {
        std::size_t end = bytes.find('\\', at);
        if (end == std::string_view::npos) end = bytes.size();
        if (at > 0) path += u'\\';
        path += devicename::FromHost(bytes.substr(at, end - at));
        at = end + 1;
    }
    return CanonicalizePath(path);
}

enum class Found { Path, Network, Outside };

// The device path of one location written in UTF-8.
Found DevicePath(const DeviceFileSystem& files, std::string_view location, bool uri,
                 std::string_view hostFolder, std::u16string* path) {
    const PlaylistLocation at = ReadLocation(location, uri, hostFolder);
    switch (at.kind) {
        case LocationKind::Host:
            return files.ToDevicePath(at.path, path) ? Found::Path : Found::Outside;
        case LocationKind::Device:
            *path = DevicePathOf(at.path);
            return Found::Path;
        case LocationKind::Network:
            return Found::Network;
        case LocationKind::Outside:
            break;
    }
    return Found::Outside;
}

}  // namespace

bool IsForeignPlaylistType(uint32_t type) {
    return type == MEDIA_M3U || type == MEDIA_M3U8 || type == MEDIA_PLS || type == MEDIA_XSPF;
}

bool ReadForeignPlaylist(const DeviceFileSystem& files, std::u16string_view path, uint32_t type,
                         ForeignPlaylist* out) {
    *out = {};
    std::string bytes;
    if (!IsForeignPlaylistType(type) || !ReadPlaylistBytes(files, path, &bytes, &out->cut))
        return false;
    const PlaylistLocations read = type == MEDIA_XSPF  ? ParseXspf(bytes)
                                   : type == MEDIA_PLS ? ParsePls(bytes)
                                                       : ParseM3u(bytes);
    // Either limit counts: the one on the bytes read or the one on the number of locations.
    out->cut = out->cut || read.cut;
    const bool ansi = (type == MEDIA_M3U || type == MEDIA_PLS) && !read.utf8Mark;
    const bool uri = type == MEDIA_XSPF;
    const std::u16string_view folder = FolderOf(path);
    // Stays empty when the folder has no host path; relative locations then come out as Outside.
    std::string hostFolder;
    if (!files.ToHostPath(folder.empty() ? std::u16string_view(u"\\") : folder, &hostFolder))
        hostFolder.clear();
    for (const std::string& location : read.locations) {
        const std::string utf8 = ansi ? text::ToUtf8(text::FromAnsi(location)) : location;
        std::u16string found;
        Found kind = DevicePath(files, utf8, uri, hostFolder, &found);
        // Pure ASCII converts to itself and needs no second try. The raw bytes win when only they
        // give a path, or when their file exists and the text's does not; when neither file
        // exists, the text's path is kept.
        if (utf8 != location && (kind != Found::Path || !files.Exists(found))) {
            std::u16string asBytes;
            const Found other = DevicePath(files, location, uri, hostFolder, &asBytes);
            if (other == Found::Path && (kind != Found::Path || files.Exists(asBytes))) {
                kind = other;
                found = std::move(asBytes);
            }
        }
        if (kind == Found::Outside) ++out->outside;
        if (kind == Found::Path && found.size() <= text::kMaxText)
            out->references.push_back(std::move(found));
    }
    return true;
}

}  // namespace melodeck
