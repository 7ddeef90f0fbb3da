#include "mediainfo/MediaType.h"

#include <algorithm>
#include <iterator>

#include "platform/text/Text.h"

namespace melodeck {

uint32_t GetMediaType(std::u16string_view path) {
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos) return 0;
    const std::u16string_view ext = path.substr(dot);
    // The order of the table is the order of the tests.
    static constexpr struct {
        std::u16string_view ext;
        uint32_t type;
    } kTypes[] = {{u".mp3", MEDIA_MP3}, {u".asx", MEDIA_ASX},   {u".wma", MEDIA_WMA},
                  {u".aac", MEDIA_AAC}, {u".flac", MEDIA_FLAC}, {u".ogg", MEDIA_OGG},
                  {u".oga", MEDIA_OGG}, {u".opus", MEDIA_OPUS}, {u".m4a", MEDIA_MP4},
                  {u".mp4", MEDIA_MP4}, {u".m3u", MEDIA_M3U},   {u".m3u8", MEDIA_M3U8},
                  {u".pls", MEDIA_PLS}, {u".xspf", MEDIA_XSPF}};
    // Every song's type is asked for a few times: an ASCII extension is lowered once
    // and compared as it is (the table's are lower case).
    char16_t lower[8];
    const bool ascii = ext.size() <= std::size(lower) &&
                       std::all_of(ext.begin(), ext.end(), [](char16_t c) { return c < 0x80; });
    if (ascii) {
        std::transform(ext.begin(), ext.end(), lower, [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        });
    }
    const std::u16string_view lowered(lower, ascii ? ext.size() : 0);
    for (const auto& t : kTypes) {
        if (ext.size() == t.ext.size() &&
            (ascii ? lowered == t.ext : text::EqualsNoCase(ext, t.ext)))
            return t.type;
    }
    return 0;
}

}  // namespace melodeck
