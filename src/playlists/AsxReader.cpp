#include "playlists/AsxReader.h"

#include "platform/text/Text.h"
#include "playlists/PathCanonicalizer.h"
#include "playlists/PlaylistBytes.h"

namespace melodeck {

bool ParseAsx(std::string_view bytes, std::u16string_view playlistPath,
              std::vector<std::u16string>* references, bool* cut) {
    references->clear();
    if (cut) *cut = false;
    std::vector<std::string_view> lines;
    // With `<=` the text after the last LF counts as a line too: "a\nb" gives "a" and "b", then
    // `at` is 4, past the size of 3, and the loop ends.
    for (std::size_t at = 0; at <= bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    // Settled before any reference is taken, so a mark on a late line also governs the references
    // above it.
    bool utf8 = false;
    for (std::string_view line : lines) {
        if (line.find("UTF-8") != std::string_view::npos) utf8 = true;
    }
    const auto slash = playlistPath.rfind(u'\\');
    const std::u16string_view folder = slash == std::u16string_view::npos
                                           ? std::u16string_view(u"")
                                           : playlistPath.substr(0, slash + 1);
    for (std::string_view line : lines) {
        if (line.find("Ref href") == std::string_view::npos &&
            line.find("REF HREF") == std::string_view::npos) {
            continue;
        }
        // Tested only when a further matching line turns up, so a file that ends with reference
        // 5,000 is not reported as cut.
        if (references->size() == kAsxMaxReferences) {
            if (cut) *cut = true;
            break;
        }
        const auto q1 = line.find('"');
        const auto q2 = q1 == std::string_view::npos ? q1 : line.find('"', q1 + 1);
        if (q2 == std::string_view::npos) continue;
        const std::string_view ref = line.substr(q1 + 1, q2 - q1 - 1);
        if (utf8) {
            references->push_back(text::Cut(text::FromUtf8(ref)));
        } else if (ref.size() > 2 && ref.substr(0, 2) == "..") {
            // `folder` still ends in its "\": "\Playlists\" and "..\Music\a.mp3" join to
            // "\Playlists\..\Music\a.mp3", which becomes "\Music\a.mp3".
            std::u16string full(folder);
            full += text::FromAnsi(ref);
            references->push_back(text::Cut(CanonicalizePath(full)));
        } else {
            // References taken so far stay in the vector, so callers must go by the result.
            return false;
        }
    }
    return true;
}

bool ReadAsxFile(const DeviceFileSystem& files, std::u16string_view path,
                 std::vector<std::u16string>* references, bool* cut) {
    references->clear();
    if (cut) *cut = false;
    std::string bytes;
    bool tooLong = false;
    if (!ReadPlaylistBytes(files, path, &bytes, &tooLong)) return false;
    const bool ok = ParseAsx(bytes, path, references, cut);
    if (cut && tooLong) *cut = true;
    return ok;
}

}  // namespace melodeck
