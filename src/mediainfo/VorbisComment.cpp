#include "mediainfo/VorbisComment.h"

#include <algorithm>
#include <string_view>

#include "mediainfo/ByteOrder.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/ReplayGainTag.h"
#include "mediainfo/TagValue.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

// Enough for a name and a value the program keeps whole: 259 units take at most 777
// bytes of UTF-8, so a sequence the limit cuts lies past what the field keeps.
constexpr std::size_t kMaxComment = 1024;

bool NameIs(std::string_view name, std::string_view wanted) {
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
}

std::u16string* FieldFor(std::string_view name, SongInfo* info) {
    if (NameIs(name, "TITLE")) return &info->title;
    if (NameIs(name, "ARTIST")) return &info->artist;
    if (NameIs(name, "ALBUM")) return &info->album;
    if (NameIs(name, "GENRE")) return &info->genre;
    if (NameIs(name, "COMPOSER")) return &info->composer;
    if (NameIs(name, "ALBUMARTIST") || NameIs(name, "ALBUM ARTIST")) return &info->albumArtist;
    return nullptr;
}

// "3" or "3/12"; of a number given twice the first counts.
uint16_t* NumberFor(std::string_view name, SongInfo* info) {
    if (NameIs(name, "TRACKNUMBER")) return &info->track;
    if (NameIs(name, "DISCNUMBER")) return &info->disc;
    if (NameIs(name, "DATE")) return &info->year;
    return nullptr;
}

}  // namespace

bool ReadVorbisComment(TagBytes& bytes, SongInfo* info) {
    uint8_t number[4];
    if (!bytes.Read(number, 4) || !bytes.Skip(bytes::Le32(number))) return false;
    if (!bytes.Read(number, 4)) return false;
    const uint32_t count = bytes::Le32(number);
    for (uint32_t i = 0; i < count; ++i) {
        if (!bytes.Read(number, 4)) return true;
        const uint32_t length = bytes::Le32(number);
        uint8_t comment[kMaxComment];
        const std::size_t kept = std::min<std::size_t>(length, kMaxComment);
        if (!bytes.Read(comment, kept)) return true;
        // Nothing after the last comment is read: a picture there, where taggers put
        // it, is not walked through (in Ogg, page by page).
        const bool whole = i + 1 == count || bytes.Skip(length - kept);
        const std::string_view text(reinterpret_cast<const char*>(comment), kept);
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view name = text.substr(0, equals);
            // Decoded only for the names kept: most comments (a picture, lyrics,
            // identifiers) are passed over.
            const auto value = [&] {
                return id3::Utf8Text(id3::Bytes(comment + equals + 1, kept - equals - 1));
            };
            if (std::u16string* field = FieldFor(name, info)) {
                AddTagValue(field, value());
            } else if (uint16_t* numeric = NumberFor(name, info)) {
                if (!*numeric) *numeric = TagNumber(value());
            } else if (IsReplayGainTag(name)) {
                TakeReplayGainTag(text::FromUtf8(name), value(), &info->gain);
            }
        }
        if (!whole) return true;
    }
    return true;
}

}  // namespace melodeck
