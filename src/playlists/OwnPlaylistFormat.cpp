/*
 * Converts between the bytes of an own playlist and a list of paths. Reading gathers units into a
 * line and gives each finished line to TakeLine, which decides whether it becomes an entry.
 */
#include "playlists/OwnPlaylistFormat.h"

#include "platform/text/Text.h"

namespace melodeck {
namespace {

void TakeLine(const std::u16string& line, std::vector<std::u16string>* out) {
    const auto slash = line.rfind(u'\\');
    if (slash == std::u16string::npos) return;
    if (line.find(u'.', slash) == std::u16string::npos) return;
    out->push_back(line.substr(0, kPlaylistEntryMax));
}

}  // namespace

std::vector<std::u16string> ParseOwnPlaylist(std::string_view bytes) {
    const std::u16string units = text::FromUtf16Le(bytes);
    std::vector<std::u16string> out;
    std::u16string line;
    for (char16_t c : units) {
        if (c == 0xFEFF || c == u'\r') continue;
        if (c == u'\n') {
            TakeLine(line, &out);
            line.clear();
            continue;
        }
        line.push_back(c);
        // A line of 1500 units is handed over as 1023 and then 477; each piece must pass the test
        // in TakeLine by itself.
        if (line.size() == kPlaylistLineMax) {
            TakeLine(line, &out);
            line.clear();
        }
    }
    // The last line counts even without an LF.
    if (!line.empty()) TakeLine(line, &out);
    return out;
}

std::string SerializeOwnPlaylist(const std::vector<std::u16string>& entries) {
    std::string out("\xFF\xFE", 2);
    for (const auto& e : entries) {
        if (e.find_first_of(u"\r\n") != std::u16string::npos) continue;
        out += text::ToUtf16Le(e);
        // The length is given because the literal holds zero bytes; without it the string would
        // end after "\r".
        out += std::string("\r\0\n\0", 4);
    }
    return out;
}

}  // namespace melodeck
