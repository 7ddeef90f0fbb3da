#include "mediainfo/Mp3TagV2.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "mediainfo/Frame24Size.h"
#include "mediainfo/GenreList.h"
#include "mediainfo/Id3ExtendedHeader.h"
#include "mediainfo/Id3Text.h"
#include "mediainfo/ResyncedTag.h"
#include "mediainfo/TagValue.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/text/Text.h"

namespace melodeck {
namespace {

constexpr uint64_t kHeaderSize = 10;
// Frame data beyond this is not allocated when the file size is unknown.
constexpr uint64_t kMaxUnsizedFrame = 16 * 1024 * 1024;
// The most of the tag a read takes past what it asks for.
constexpr std::size_t kFramesPiece = 16 * 1024;

struct FrameSlot {
    const char* id;
    std::u16string Mp3TagValues::*field;
};
constexpr std::array<FrameSlot, 10> kFrames23 = {{{"TIT2", &Mp3TagValues::title},
                                                  {"TPE1", &Mp3TagValues::artist},
                                                  {"TALB", &Mp3TagValues::album},
                                                  {"TCON", &Mp3TagValues::genre},
                                                  {"TCOM", &Mp3TagValues::composer},
                                                  {"TPE2", &Mp3TagValues::albumArtist},
                                                  {"TRCK", &Mp3TagValues::track},
                                                  {"TPOS", &Mp3TagValues::disc},
                                                  {"TYER", &Mp3TagValues::year},
                                                  {"TDRC", &Mp3TagValues::year}}};
constexpr std::array<FrameSlot, 9> kFrames22 = {{{"TT2", &Mp3TagValues::title},
                                                 {"TP1", &Mp3TagValues::artist},
                                                 {"TAL", &Mp3TagValues::album},
                                                 {"TCO", &Mp3TagValues::genre},
                                                 {"TCM", &Mp3TagValues::composer},
                                                 {"TP2", &Mp3TagValues::albumArtist},
                                                 {"TRK", &Mp3TagValues::track},
                                                 {"TPA", &Mp3TagValues::disc},
                                                 {"TYE", &Mp3TagValues::year}}};

bool IsByteOrderMark(std::span<const uint8_t> two) {
    return (two[0] == 0xFF && two[1] == 0xFE) || (two[0] == 0xFE && two[1] == 0xFF);
}

// A whole number: optional white space and sign, digits, optional white space, and
// nothing else ("80s" in "Pop (80s)" is text).
bool IsWholeNumber(std::u16string_view s) {
    s = text::Trim(s);
    if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) s.remove_prefix(1);
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

char LowerAscii(uint8_t c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// Frame ids compare ignoring case.
const FrameSlot* FindSlot(const uint8_t* id, std::size_t idLength, bool v22) {
    const std::span<const FrameSlot> frames =
        v22 ? std::span<const FrameSlot>(kFrames22) : std::span<const FrameSlot>(kFrames23);
    for (const auto& slot : frames) {
        bool same = true;
        for (std::size_t i = 0; i < idLength && same; ++i) {
            same = LowerAscii(id[i]) == LowerAscii(static_cast<uint8_t>(slot.id[i]));
        }
        if (same) return &slot;
    }
    return nullptr;
}

}  // namespace

std::u16string CMp3TagV2::FrameText(std::span<const uint8_t> data, bool severalValues) {
    if (data.empty()) return {};
    if (severalValues) return JoinedValues(data);
    const uint8_t encoding = data[0];
    const auto text = data.subspan(1);
    switch (encoding) {
        case 0:
            return id3::AnsiText(text);
        case 1:
            if (text.size() < 2 || text.size() % 2 != 0) return {};
            if (text[0] == 0xFF && text[1] == 0xFE) return id3::Utf16Text(text.subspan(2), false);
            if (text[0] == 0xFE && text[1] == 0xFF) return id3::Utf16Text(text.subspan(2), true);
            return {};
        case 2:
            if (text.size() % 2 != 0) return {};
            return id3::Utf16Text(text, true);
        case 3:
            return id3::Utf8Text(text);
        case 4:
            return id3::Utf16Text(text, false);
        default:
            return {};
    }
}

// The values of a 2.4 text frame, each ended by the encoding's terminator (the last
// may lack it), joined as "A / B". Every UTF-16 value with a byte order mark has its own.
std::u16string CMp3TagV2::JoinedValues(std::span<const uint8_t> data) {
    const uint8_t encoding = data[0];
    const bool wide = encoding == 1 || encoding == 2 || encoding == 4;
    const std::size_t unit = wide ? 2 : 1;
    std::u16string joined;
    std::vector<uint8_t> one{encoding};
    for (std::size_t at = 1; at < data.size();) {
        std::size_t end = at;
        while (end + unit <= data.size() && !(data[end] == 0 && (!wide || data[end + 1] == 0)))
            end += unit;
        const std::size_t stop = std::min(end, data.size());
        one.resize(1);
        // A UTF-16 value without its own mark is in the order of the first.
        if (encoding == 1 && stop - at >= 2 && !IsByteOrderMark(data.subspan(at, 2)) &&
            data.size() >= 3) {
            one.insert(one.end(), data.begin() + 1, data.begin() + 3);
        }
        one.insert(one.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(stop));
        AddTagValue(&joined, FrameText(one));
        at = end + unit;
    }
    return joined;
}

std::u16string CMp3TagV2::Genre(std::u16string_view text) {
    const std::size_t open = text.find(u'(');
    const std::size_t close = text.find(u')');
    if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open) {
        return std::u16string(text);
    }
    const std::u16string_view inner = text.substr(open + 1, close - open - 1);
    if (text::EqualsNoCase(inner, u"RX")) return u"Remix";
    if (text::EqualsNoCase(inner, u"CR")) return u"Cover";
    // "Rock (Live)" and "Pop (80s)" hold no code, and "(148)" one past the list: all
    // stay text.
    if (!IsWholeNumber(inner)) return std::u16string(text);
    const std::u16string_view name = Mp3GenreName(text::ToInt(inner));
    if (name.empty()) return std::u16string(text);
    return std::u16string(name);
}

namespace {

// The frames of a tag from `position` on; `area` is the tag size without the header.
void WalkFrames(TagFileReader& file, uint8_t version, uint8_t flags, uint64_t area,
                Mp3TagValues* values) {
    uint64_t position = kHeaderSize;
    if (!id3::SkipExtendedHeader(file, version, flags, &position, &area)) return;

    const uint64_t areaEnd = position + area;
    const bool v22 = version == 2;
    const std::size_t headerLength = v22 ? 6 : 10;
    const std::size_t idLength = v22 ? 3 : 4;
    std::vector<uint8_t> data;
    for (uint64_t consumed = 0; consumed < area;) {
        uint8_t frame[10];
        if (file.ReadAt(position, frame, headerLength) != headerLength) break;
        if (frame[0] == 0) break;  // padding
        const uint64_t size = v22            ? id3::BigEndian24(frame + 3)
                              : version == 3 ? id3::BigEndian32(frame + 4)
                                             : id3::Frame24Size(file, frame, position, areaEnd);
        consumed += headerLength + size;
        position += headerLength;
        if (size == 0) continue;
        // Data the file does not hold is a short read: the walk ends.
        if (!file.Holds(position, size)) {
            diag::Trace("CMp3TagV2::Read -- frame of %llu bytes reaches past the end of the file",
                        static_cast<unsigned long long>(size));
            break;
        }
        const FrameSlot* slot = FindSlot(frame, idLength, v22);
        if (slot) {
            if (file.Size() < 0 && size > kMaxUnsizedFrame) break;
            try {
                data.resize(static_cast<std::size_t>(size));
            } catch (const std::bad_alloc&) {
                // The value stays empty; later frames may still be read.
                values->*(slot->field) = std::u16string();
                position += size;
                continue;
            }
            if (file.ReadAt(position, data.data(), data.size()) != data.size()) break;
            if (version == 4) data.resize(id3::RestoreFrame24(data, frame[9], flags & 0x80));
            std::u16string value = CMp3TagV2::FrameText(data, version == 4);
            if (slot->field == &Mp3TagValues::genre) value = CMp3TagV2::Genre(value);
            values->*(slot->field) = std::move(value);
        }
        position += size;
    }
}

}  // namespace

bool CMp3TagV2::Read(TagFileReader& file, Mp3TagValues* values) {
    // The header is read with the file's first page, which holds the whole tag of most
    // songs: one read, not one for the header and one for the frames.
    file.Expect(0, TagFileReader::kFirstPage);
    uint8_t header[kHeaderSize];
    if (file.ReadAt(0, header, sizeof header) != sizeof header) return false;
    if (std::memcmp(header, "ID3", 3) != 0) return false;
    const uint8_t version = header[3];
    if (version < 2 || version > 4) return false;
    const uint8_t flags = header[5];
    const uint64_t area = id3::SyncSafe(header + 6);
    if (area == 0) return false;
    // In 2.2 the extended-header bit means compression, which we cannot read.
    if (version == 2 && (flags & 0x40)) return false;
    // In pieces: a cover among the frames is passed over by its header, not copied.
    file.Expect(kHeaderSize, area, kFramesPiece);
    // Before 2.4 the unsynchronisation covers the whole tag; 2.4 marks it per frame.
    if (version < 4 && (flags & 0x80)) {
        ResyncedTag tag(file, header, area);
        WalkFrames(tag.File(), version, flags, tag.BodySize(), values);
    } else {
        WalkFrames(file, version, flags, area, values);
    }
    return true;
}

}  // namespace melodeck
