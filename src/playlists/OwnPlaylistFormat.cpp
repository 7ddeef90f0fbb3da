#include "playlists/OwnPlaylistFormat.h"

#include <utility>

#include "platform/text/Text.h"

namespace melodeck {
namespace {

void TakeLine(const std::u16string& line, std::vector<std::u16string>* out) {
    const auto slash = line.rfind(u'\\');
    if (slash == std::u16string::npos) return;
    if (line.find(u'.', slash) == std::u16string::npos) return;
    out->push_back(line.substr(0, kPlaylistEntryMax));
}

std::u16string FromUtf16Be(std::string_view bytes) {
    std::string swapped(bytes.substr(0, bytes.size() & ~std::size_t{1}));
    for (std::size_t i = 0; i < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    return text::FromUtf16Le(swapped);
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

std::u16string DecodeOwnPlaylist(std::string_view bytes) {
    // The marks themselves decode to U+FEFF, which the reader skips.
    if (StartsWith(bytes, "\xFF\xFE")) return text::FromUtf16Le(bytes);
    if (StartsWith(bytes, "\xFE\xFF")) return FromUtf16Be(bytes);
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return text::FromUtf8(bytes);
    // Without a mark, a zero byte is the high half of an ASCII character in UTF-16: it
    // follows it in UTF-16LE, precedes it in UTF-16BE. Otherwise UTF-8, or 8-bit text in
    // the ANSI code page when the bytes are not UTF-8.
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) {
        return zero % 2 ? text::FromUtf16Le(bytes) : FromUtf16Be(bytes);
    }
    if (text::IsValidUtf8(bytes)) return text::FromUtf8(bytes);
    return text::FromAnsi(bytes);
}

}  // namespace

std::vector<std::u16string> ParseOwnPlaylist(std::string_view bytes) {
    const std::u16string units = DecodeOwnPlaylist(bytes);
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
        if (line.size() == kPlaylistLineMax) {
            TakeLine(line, &out);
            line.clear();
        }
    }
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
