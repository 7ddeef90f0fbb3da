#pragma once
// Byte-exact builders for FLAC, Ogg and MPEG-4 song files: Vorbis comments, FLAC
// metadata blocks, Ogg pages and MPEG-4 atoms. Like TagFixtures.h, each builder writes
// exactly the bytes its calls describe. Checksums of Ogg pages are left zero: the
// readers do not check them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TagFixtures.h"

namespace melodeck::fixtures {

namespace vorbis {

// A comment structure: the vendor, the count (the number of comments unless given),
// then each comment ("TITLE=x") with its length.
inline std::string Comment(const std::vector<std::string>& comments,
                           std::optional<uint32_t> count = std::nullopt,
                           const std::string& vendor = "fixture") {
    std::string out = Le32(static_cast<uint32_t>(vendor.size())) + vendor;
    out += Le32(count.value_or(static_cast<uint32_t>(comments.size())));
    for (const std::string& c : comments) out += Le32(static_cast<uint32_t>(c.size())) + c;
    return out;
}

}  // namespace vorbis

namespace flac {

inline constexpr uint8_t kStreamInfo = 0;
inline constexpr uint8_t kPadding = 1;
inline constexpr uint8_t kComment = 4;
inline constexpr uint8_t kPicture = 6;

// A metadata block; its size is the body's unless given.
inline std::string Block(uint8_t type, const std::string& body, bool last = false,
                         std::optional<uint32_t> size = std::nullopt) {
    return std::string(1, static_cast<char>(type | (last ? 0x80 : 0))) +
           Be24(size.value_or(static_cast<uint32_t>(body.size()))) + body;
}

inline std::string StreamInfo() {
    return Block(kStreamInfo, std::string(34, '\x11'));
}

// "fLaC", the blocks, then a few audio bytes.
inline std::string File(const std::vector<std::string>& blocks) {
    std::string out = "fLaC";
    for (const std::string& b : blocks) out += b;
    return out + "\xFF\xF8\x69\x08";
}

}  // namespace flac

namespace ogg {

// One page: header, segment table, body.
inline std::string Page(const std::vector<uint8_t>& lacing, const std::string& body, uint8_t flags,
                        uint32_t serial, uint32_t sequence) {
    std::string out = "OggS";
    out += '\0';
    out += static_cast<char>(flags);
    out += Le64(0) + Le32(serial) + Le32(sequence) + Le32(0);
    out += static_cast<char>(lacing.size());
    for (uint8_t l : lacing) out += static_cast<char>(l);
    return out + body;
}

// The packets of one stream, each starting a page; a packet of more than `maxSegments`
// segments continues on the next pages.
inline std::string Stream(const std::vector<std::string>& packets, uint32_t serial = 1,
                          std::size_t maxSegments = 255) {
    std::string out;
    uint32_t sequence = 0;
    for (const std::string& packet : packets) {
        std::vector<uint8_t> lacing(packet.size() / 255 + 1, 255);
        lacing.back() = static_cast<uint8_t>(packet.size() % 255);
        std::size_t at = 0;
        for (std::size_t first = 0; first < lacing.size(); first += maxSegments) {
            const std::vector<uint8_t> part(
                lacing.begin() + first,
                lacing.begin() + std::min(lacing.size(), first + maxSegments));
            std::size_t bytes = 0;
            for (uint8_t l : part) bytes += l;
            out += Page(part, packet.substr(at, bytes), first == 0 ? 0 : 1, serial, sequence++);
            at += bytes;
        }
    }
    return out;
}

inline std::string VorbisId() {
    return "\x01vorbis" + std::string(23, '\x02');
}
inline std::string VorbisComment(const std::string& comment) {
    return "\x03vorbis" + comment + "\x01";
}
inline std::string VorbisSetup() {
    return "\x05vorbis" + std::string(40, '\x05');
}
inline std::string OpusHead() {
    return "OpusHead" + std::string(11, '\x01');
}
inline std::string OpusTags(const std::string& comment) {
    return "OpusTags" + comment;
}
// Ogg FLAC: the mapping header with STREAMINFO, then one metadata block per packet.
inline std::string FlacHead() {
    return std::string(
               "\x7F"
               "FLAC\x01\x00\x00\x02",
               9) +
           "fLaC" + flac::StreamInfo();
}

}  // namespace ogg

namespace mp4 {

// An atom with a 32-bit size (the body's unless given).
inline std::string Atom(const std::string& type, const std::string& body,
                        std::optional<uint32_t> size = std::nullopt) {
    return Be32(size.value_or(static_cast<uint32_t>(8 + body.size()))) + type + body;
}
// An atom with a 64-bit size.
inline std::string LargeAtom(const std::string& type, const std::string& body) {
    return Be32(1) + type + Be32(0) + Be32(static_cast<uint32_t>(16 + body.size())) + body;
}
// A data atom: type indicator (1 UTF-8, 2 UTF-16BE, 0 implicit), locale, value.
inline std::string Data(const std::string& value, uint32_t kind = 1) {
    return Atom("data", Be32(kind) + Be32(0) + value);
}
inline std::string Item(const std::string& type, const std::vector<std::string>& values) {
    std::string body;
    for (const std::string& v : values) body += Data(v);
    return Atom(type, body);
}
inline std::string Hdlr() {
    return Atom("hdlr", Be32(0) + Be32(0) + "mdirappl" + std::string(9, '\0'));
}
// meta as a full atom (version and flags first) holding hdlr and ilst.
inline std::string Meta(const std::string& items) {
    return Atom("meta", Be32(0) + Hdlr() + Atom("ilst", items));
}
inline std::string Ftyp() {
    return Atom("ftyp", "M4A " + Be32(0) + "M4A mp42isom");
}
inline std::string Trak() {
    return Atom("trak", Atom("tkhd", std::string(84, '\0')) + Atom("mdia", std::string(60, 'm')));
}
// ftyp, moov (mvhd, trak, udta > meta > ilst of `items`), mdat: the iTunes layout.
inline std::string File(const std::string& items, const std::string& mdat = "audio") {
    return Ftyp() +
           Atom("moov", Atom("mvhd", std::string(100, '\0')) + Trak() + Atom("udta", Meta(items))) +
           Atom("mdat", mdat);
}

}  // namespace mp4

}  // namespace melodeck::fixtures
