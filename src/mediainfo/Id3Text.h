#pragma once
// Byte-level helpers shared by the ID3 readers: big-endian and sync-safe numbers, the
// text decodings of tag fields and the numbers of an ID3v1 tag. Every decoder stops at
// the first zero (byte or unit) and never reads past the span it is given.
//
// Threads: pure functions, any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace melodeck::id3 {

using Bytes = std::span<const uint8_t>;

// Four bytes of 7 bits each, most significant first; bit 7 of each byte is ignored.
inline uint32_t SyncSafe(const uint8_t* p) {
    return (uint32_t{p[0] & 0x7Fu} << 21) | (uint32_t{p[1] & 0x7Fu} << 14) |
           (uint32_t{p[2] & 0x7Fu} << 7) | uint32_t{p[3] & 0x7Fu};
}
inline uint32_t BigEndian24(const uint8_t* p) {
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
}
inline uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | BigEndian24(p + 1);
}

// Undoes the unsynchronisation scheme in place: every FF 00 pair becomes FF. Returns
// the restored length (the bytes beyond it are left over).
std::size_t Resynchronise(std::span<uint8_t> bytes);
// Restores the data of an ID3v2.4 frame in place as it was before the frame's format
// flags (header byte 9) applied: the grouping byte and the data length indicator are
// dropped, the unsynchronisation is undone (also when the tag header says it for every
// frame). Compressed or encrypted data stay as stored. Returns the restored length.
std::size_t RestoreFrame24(std::span<uint8_t> data, uint8_t formatFlags, bool tagUnsynchronised);

// System code page (windows-1252) up to the first zero byte.
std::u16string AnsiText(Bytes bytes);
// UTF-8 up to the first zero byte; invalid sequences become U+FFFD.
std::u16string Utf8Text(Bytes bytes);
// 16-bit units up to the first zero unit; an odd last byte is dropped.
std::u16string Utf16Text(Bytes bytes, bool bigEndian);

// Of a whole 128-byte ID3v1 tag: the year as its four characters, and the ID3v1.1 track
// number (a zero byte ends the comment early and the track follows it) in digits, empty
// without one.
std::u16string Id3v1Year(Bytes tag);
std::u16string Id3v1Track(Bytes tag);

}  // namespace melodeck::id3
