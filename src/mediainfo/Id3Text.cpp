/*
 * Turns raw tag bytes into numbers and UTF-16 text for the ID3 readers. The byte decoders cut
 * their input at the first zero, then widen plain ASCII directly and leave the rest to the
 * platform's converters. The restoring functions rewrite the caller's buffer and return how much
 * of it is still valid.
 */
#include "mediainfo/Id3Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/Text.h"

namespace melodeck::id3 {
namespace {

Bytes UpToZero(Bytes bytes) {
    // Without a zero byte the search ends at the end of the span, and the whole span is kept.
    return bytes.first(static_cast<std::size_t>(std::find(bytes.begin(), bytes.end(), uint8_t{0}) -
                                                bytes.begin()));
}

std::string_view Chars(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Tag texts are mostly ASCII, which every code page we decode maps one to one; this
// spares the converter for them.
bool Ascii(Bytes bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; });
}

std::u16string Widen(Bytes bytes) {
    // Maps each byte to the unit of the same value, which is right only for input that passed
    // Ascii.
    return std::u16string(bytes.begin(), bytes.end());
}

}  // namespace

std::size_t Resynchronise(std::span<uint8_t> bytes) {
    std::size_t out = 0;
    // `out` never overtakes `in`, so writing in place loses nothing unread. FF 00 00 becomes FF
    // 00: only the zero right after FF is dropped. A final FF stays.
    for (std::size_t in = 0; in < bytes.size(); ++in) {
        bytes[out++] = bytes[in];
        if (bytes[in] == 0xFF && in + 1 < bytes.size() && bytes[in + 1] == 0) ++in;
    }
    return out;
}

std::size_t RestoreFrame24(std::span<uint8_t> data, uint8_t formatFlags, bool tagUnsynchronised) {
    constexpr uint8_t kGrouping = 0x40;
    constexpr uint8_t kUnsynchronised = 0x02;
    constexpr uint8_t kDataLength = 0x01;
    std::size_t skip = 0;
    if (formatFlags & kGrouping) skip += 1;
    if (formatFlags & kDataLength) skip += 4;
    // With both flags set the prefix takes 5 bytes; data no longer than that has no content left.
    if (skip >= data.size()) return 0;
    std::memmove(data.data(), data.data() + skip, data.size() - skip);
    data = data.first(data.size() - skip);
    if ((formatFlags & kUnsynchronised) || tagUnsynchronised) return Resynchronise(data);
    return data.size();
}

std::u16string AnsiText(Bytes bytes) {
    bytes = UpToZero(bytes);
    return Ascii(bytes) ? Widen(bytes) : text::FromAnsi(Chars(bytes));
}

std::u16string Utf8Text(Bytes bytes) {
    bytes = UpToZero(bytes);
    return Ascii(bytes) ? Widen(bytes) : text::FromUtf8(Chars(bytes));
}

std::u16string Utf16Text(Bytes bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1]
                                                          : bytes[i] | (bytes[i + 1] << 8));
        // The terminator is a whole zero unit, so the single zero byte in 41 00 does not end the
        // text.
        if (unit == 0) break;
        out.push_back(unit);
    }
    return out;
}

std::u16string Id3v1Year(Bytes tag) {
    // The year follows "TAG" and three 30-byte fields: 3 + 90 = 93.
    return AnsiText(tag.subspan(93, 4));
}

std::u16string Id3v1Track(Bytes tag) {
    // A track number of zero counts as none; bytes 00 05 here give "5".
    if (tag[125] != 0 || tag[126] == 0) return {};
    const std::string digits = std::to_string(tag[126]);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace melodeck::id3
