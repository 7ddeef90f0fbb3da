#pragma once
// Byte-exact builders for the song files the media-information tests, fuzz seeds and
// benchmark corpus use: ID3v2 tags (2.2, 2.3, 2.4), ID3v1 tags and ASF headers. Each
// builder writes exactly the bytes its calls describe, so a test reads as the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Text.h"

namespace melodeck::fixtures {

inline std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
inline std::string Be24(uint32_t v) {
    return Be32(v).substr(1);
}
inline std::string SyncSafe(uint32_t v) {
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
            static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}
inline std::string Le16(uint16_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
inline std::string Le32(uint32_t v) {
    return Le16(static_cast<uint16_t>(v)) + Le16(v >> 16);
}
inline std::string Le64(uint64_t v) {
    return Le32(static_cast<uint32_t>(v)) + Le32(static_cast<uint32_t>(v >> 32));
}

inline std::string Utf16Le(std::u16string_view s) {
    return text::ToUtf16Le(s);
}
inline std::string Utf16Be(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out += static_cast<char>(c >> 8);
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

// Frame data of a text frame: encoding byte, then the text in that encoding
// (0 windows-1252, 1 UTF-16LE with mark FF FE, 2 UTF-16BE, 3 UTF-8, 4 UTF-16LE).
inline std::string TextData(int encoding, std::u16string_view s) {
    std::string out(1, static_cast<char>(encoding));
    switch (encoding) {
        case 0:
            out.append(text::ToAnsi(s));
            break;
        case 1:
            out.append("\xFF\xFE").append(Utf16Le(s));
            break;
        case 2:
            out.append(Utf16Be(s));
            break;
        case 3:
            out.append(text::ToUtf8(s));
            break;
        default:
            out.append(Utf16Le(s));
    }
    return out;
}

// The unsynchronisation scheme: a zero byte after every FF that is followed by a zero
// byte, by a byte of 111xxxxx or by nothing.
inline std::string Unsynchronise(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        const bool last = i + 1 == bytes.size();
        if (static_cast<uint8_t>(bytes[i]) == 0xFF &&
            (last || bytes[i + 1] == 0 || static_cast<uint8_t>(bytes[i + 1]) >= 0xE0)) {
            out += '\0';
        }
    }
    return out;
}

// An ID3v2 tag. The tag size is computed from the frames unless set.
class Id3v2 {
  public:
    explicit Id3v2(int version = 3, uint8_t flags = 0) : version_(version), flags_(flags) {}

    // A frame with the size field of its version.
    Id3v2& Frame(std::string_view id, std::string_view data, uint8_t formatFlags = 0) {
        return RawFrame(id, static_cast<uint32_t>(data.size()), data, formatFlags);
    }
    // A frame whose size field says `size`, whatever data follows; `formatFlags` is
    // the second flag byte (2.4: 0x02 unsynchronised, 0x01 data length indicator).
    Id3v2& RawFrame(std::string_view id, uint32_t size, std::string_view data,
                    uint8_t formatFlags = 0) {
        std::string header(id);
        if (version_ == 2) {
            header += Be24(size);
        } else {
            header += version_ == 4 && !plainSizes_ ? SyncSafe(size) : Be32(size);
            header += '\0';
            header += static_cast<char>(formatFlags);
        }
        body_ += header;
        body_ += data;
        return *this;
    }
    Id3v2& Text(std::string_view id, std::u16string_view s, int encoding = 0) {
        return Frame(id, TextData(encoding, s));
    }
    Id3v2& Padding(std::size_t bytes) {
        body_.append(bytes, '\0');
        return *this;
    }
    Id3v2& Raw(std::string_view bytes) {
        body_ += bytes;
        return *this;
    }
    // Sets the extended-header flag and writes the header as given (size field first).
    Id3v2& ExtendedHeader(std::string_view bytes) {
        flags_ |= 0x40;
        body_ = std::string(bytes) + body_;
        return *this;
    }
    // Sets the unsynchronisation flag; before 2.4 the whole body is then written in the
    // scheme (2.4 frames carry theirs in their data, see RawFrame).
    Id3v2& Unsynchronised() {
        flags_ |= 0x80;
        return *this;
    }
    // Frames added after this get plain 32-bit sizes in a 2.4 tag too, as some taggers
    // write them.
    Id3v2& PlainFrameSizes() {
        plainSizes_ = true;
        return *this;
    }
    Id3v2& TagSize(uint32_t size) {
        tagSize_ = size;
        sizeSet_ = true;
        return *this;
    }

    std::string Bytes() const {
        const std::string body = (flags_ & 0x80) && version_ < 4 ? Unsynchronise(body_) : body_;
        std::string out = "ID3";
        out += static_cast<char>(version_);
        out += '\0';
        out += static_cast<char>(flags_);
        out += SyncSafe(sizeSet_ ? tagSize_ : static_cast<uint32_t>(body.size()));
        return out + body;
    }

  private:
    int version_;
    uint8_t flags_;
    std::string body_;
    uint32_t tagSize_ = 0;
    bool sizeSet_ = false;
    bool plainSizes_ = false;
};

// A 128-byte ID3v1 tag; text fields in windows-1252, zero padded.
inline std::string Id3v1(std::string_view title, std::string_view artist = {},
                         std::string_view album = {}, uint8_t genre = 255) {
    auto field = [](std::string_view s, std::size_t n) {
        std::string f(s.substr(0, n));
        f.resize(n, '\0');
        return f;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field("", 4) +
           field("", 30) + std::string(1, static_cast<char>(genre));
}

// Some audio-like bytes between the tags.
inline std::string Audio(std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>(i % 4 == 0 ? 0xFF : 0xFB);
    return out;
}

// ASF header objects.
namespace asf {

inline const std::string kHeaderGuid{
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16};
inline const std::string kContentGuid{
    "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16};
inline const std::string kExtendedGuid{
    "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16};
inline const std::string kFilePropertiesGuid{
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16};

inline std::string Object(const std::string& guid, std::string_view body) {
    return guid + Le64(24 + body.size()) + std::string(body);
}

// A zero-terminated UTF-16LE string, as ASF stores them.
inline std::string Wide(std::u16string_view s) {
    return Utf16Le(s) + std::string(2, '\0');
}

// Content description with the five strings given as raw bytes.
inline std::string Content(const std::vector<std::string>& strings) {
    std::string lengths;
    std::string data;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string s = i < strings.size() ? strings[i] : std::string();
        lengths += Le16(static_cast<uint16_t>(s.size()));
        data += s;
    }
    return Object(kContentGuid, lengths + data);
}

struct Descriptor {
    std::string name;  // raw bytes (use Wide)
    uint16_t type;
    std::string value;  // raw bytes
};
inline std::string Extended(const std::vector<Descriptor>& descriptors) {
    std::string body = Le16(static_cast<uint16_t>(descriptors.size()));
    for (const auto& d : descriptors) {
        body += Le16(static_cast<uint16_t>(d.name.size())) + d.name + Le16(d.type) +
                Le16(static_cast<uint16_t>(d.value.size())) + d.value;
    }
    return Object(kExtendedGuid, body);
}

// The header object around `objects` (count as given, or their number).
inline std::string Header(const std::vector<std::string>& objects, int64_t count = -1) {
    std::string body;
    for (const auto& o : objects) body += o;
    const auto n = count < 0 ? static_cast<uint32_t>(objects.size()) : static_cast<uint32_t>(count);
    return kHeaderGuid + Le64(30 + body.size()) + Le32(n) + "\x01\x02" + body;
}

}  // namespace asf
}  // namespace melodeck::fixtures
