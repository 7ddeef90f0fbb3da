/*
 * Builds MPEG audio test data from specs, working out headers, lengths and CRCs without the engine
 * so that the engine can be checked against them. A spec becomes a header word and a length;
 * TrimFrame joins these with side information and filler, and a Xing frame is such a frame with
 * the tag written over it. A bit rate or sample rate the header cannot express throws. TrimDevice
 * keeps the finished bytes in a temporary folder that serves as the device root.
 */
#include "TrimStreamBuilder.h"

#include <filesystem>
#include <stdexcept>

#include "platform/text/Text.h"
#include "platform/vfs/DeviceFileSystem.h"

namespace melodeck::test {

namespace {

// A row is a layer and a column the header's four-bit index. Column 0 stands for free format, so
// the search starts at 1 and a rate of 0 throws.
const uint32_t kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
const uint32_t kMpeg2Rates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

uint32_t BitRateIndex(const TrimFrameSpec& s) {
    const uint32_t* row =
        s.version == 3 ? kMpeg1Rates[s.layer - 1] : kMpeg2Rates[s.layer == 1 ? 0 : 1];
    for (uint32_t i = 1; i < 15; ++i) {
        if (row[i] == s.bitRateKbps) return i;
    }
    throw std::invalid_argument("bit rate not in the table");
}

uint32_t SampleRateIndex(const TrimFrameSpec& s) {
    const uint32_t base = s.version == 3 ? 44100 : s.version == 2 ? 22050 : 11025;
    // The order is that of the header's index. The products fit 32 bits (44100 x 48000 is about
    // 2.1 billion) and the divisions leave no remainder: 11025 gives 12000 and 8000.
    const uint32_t rates[3] = {base, base * 48000 / 44100, base * 32000 / 44100};
    for (uint32_t i = 0; i < 3; ++i) {
        if (rates[i] == s.sampleRate) return i;
    }
    throw std::invalid_argument("sample rate not valid for the version");
}

void PutBigEndian(std::string& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

uint32_t TrimHeaderWord(const TrimFrameSpec& s) {
    return 0xFFE00000u | uint32_t(s.version) << 19 | uint32_t(4 - s.layer) << 17 |
           uint32_t(s.crc ? 0 : 1) << 16 | BitRateIndex(s) << 12 | SampleRateIndex(s) << 10 |
           uint32_t(s.padding ? 1 : 0) << 9 | uint32_t(s.mono ? 3 : 0) << 6;
}

uint32_t TrimFrameLength(const TrimFrameSpec& s) {
    const uint64_t rate = uint64_t{s.bitRateKbps} * 1000;
    // Rounds down to whole slots before multiplying: 32 kbps at 44100 Hz gives 8 slots, 9 with
    // padding, so 36 bytes.
    if (s.layer == 1) return static_cast<uint32_t>((12 * rate / s.sampleRate + s.padding) * 4);
    const uint64_t coefficient = (s.layer == 3 && s.version != 3) ? 72 : 144;
    return static_cast<uint32_t>(coefficient * rate / s.sampleRate + s.padding);
}

uint32_t TrimSideInfoSize(const TrimFrameSpec& s) {
    if (s.layer != 3) return 0;
    if (s.version == 3) return s.mono ? 17 : 32;
    return s.mono ? 9 : 17;
}

uint32_t TrimSamplesPerFrame(const TrimFrameSpec& s) {
    if (s.layer == 1) return 384;
    return (s.layer == 3 && s.version != 3) ? 576 : 1152;
}

uint16_t TrimFrameCrc(const std::string& frame, uint32_t sideInfoSize) {
    // Bit by bit, independent of the engine's implementation.
    uint16_t crc = 0xFFFF;
    auto feed = [&](uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool x = ((crc & 0x8000) != 0) ^ (((byte >> bit) & 1) != 0);
            crc = static_cast<uint16_t>((crc << 1) ^ (x ? 0x8005 : 0));
        }
    };
    feed(static_cast<uint8_t>(frame[2]));
    feed(static_cast<uint8_t>(frame[3]));
    // Bytes 4 and 5 are the CRC word itself and are left out, so the frame must have room for one.
    for (uint32_t i = 0; i < sideInfoSize; ++i) feed(static_cast<uint8_t>(frame[6 + i]));
    return crc;
}

std::string TrimFrame(const TrimFrameSpec& s) {
    std::string frame(TrimFrameLength(s), static_cast<char>(s.fill));
    PutBigEndian(frame, 0, TrimHeaderWord(s));
    const uint32_t side = s.crc ? 6 : 4;
    if (s.layer == 3) {
        // main_data_begin takes nine bits, eight here and the lowest at the top of the next byte:
        // 301 becomes 150 and a set top bit. The CRC covers these bytes, so it is computed after
        // them.
        frame[side] = static_cast<char>(s.mainDataBegin >> 1);
        frame[side + 1] = static_cast<char>(((s.mainDataBegin & 1) << 7) | (s.fill & 0x7F));
    }
    if (s.crc) {
        const uint16_t crc = TrimFrameCrc(frame, TrimSideInfoSize(s));
        frame[4] = static_cast<char>(crc >> 8);
        frame[5] = static_cast<char>(crc & 0xFF);
    }
    return frame;
}

std::string TrimFrames(const TrimFrameSpec& spec, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += TrimFrame(spec);
    return out;
}

uint32_t TrimXingTagOffset(const TrimFrameSpec& s) {
    if (s.version == 3) return s.mono ? 21 : 36;
    return s.mono ? 13 : 21;
}

std::string TrimXingFrame(const TrimFrameSpec& spec, const TrimXingSpec& xing) {
    TrimFrameSpec s = spec;
    // Without a CRC word the tag starts right after the four header bytes and the side
    // information, which is what TrimXingTagOffset counts on.
    s.crc = false;
    s.mainDataBegin = 0;
    s.fill = 0;
    std::string frame = TrimFrame(s);
    std::size_t at = TrimXingTagOffset(s);
    frame.replace(at, 4, "Xing");
    PutBigEndian(frame, at + 4,
                 (xing.frames ? 1u : 0u) | (xing.bytes ? 2u : 0u) | (xing.toc ? 4u : 0u));
    at += 8;
    if (xing.frames && at + 4 <= frame.size()) {
        PutBigEndian(frame, at, xing.frameCount);
        at += 4;
    }
    if (xing.bytes && at + 4 <= frame.size()) {
        PutBigEndian(frame, at, xing.byteCount);
        at += 4;
    }
    // A 36-byte mono frame (MPEG-2, 8 kbps, 16000 Hz) with both counts has its table at 13 + 8 + 8
    // = 29 and keeps 7 entries. A given list that is too short throws.
    if (xing.toc) {
        // A frame too small for the table gets as much of it as fits.
        for (uint32_t p = 0; p < 100 && at + p < frame.size(); ++p) {
            frame[at + p] =
                static_cast<char>(xing.tocEntries.empty() ? p * 256 / 100 : xing.tocEntries.at(p));
        }
    }
    return frame;
}

std::string TrimId3v2Tag(uint32_t bodySize) {
    std::string tag = "ID3";
    tag += '\x03';
    tag += '\x00';
    tag += '\x00';
    // The size is stored seven bits to a byte and does not count the 10-byte tag header: 300
    // becomes 0, 0, 2, 44.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += static_cast<char>((bodySize >> shift) & 0x7F);
    std::string body = "TIT2";
    // The frame size 12 is the encoding byte plus 11 characters of text. The literal starts with a
    // zero, so its length has to be given.
    body += std::string("\x00\x00\x00\x0C\x00\x00\x00", 7);
    body += "Ringtone me";
    // Pads with zeros; a body under 22 bytes cuts the text frame short instead.
    body.resize(bodySize, '\0');
    return tag + body;
}

uint32_t TrimReadBigEndian(const std::string& bytes, std::size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(offset + i));
    return value;
}

TrimDevice::TrimDevice() {
    DeviceLayoutOptions options;
    options.deviceRoot = (dir_.path() / "dev").string();
    options.cardsDirs = {(dir_.path() / "cards").string()};
    options.configFile = (dir_.path() / "none.conf").string();
    std::string error;
    files_.Configure(options, &error);
}

std::u16string TrimDevice::Put(const std::string& name, const std::string& bytes) const {
    // Writes straight to the host folder behind the device root, not through files_.
    dir_.Write("dev/" + name, bytes);
    return u"\\" + text::FromUtf8(name);
}

std::string TrimDevice::Get(const std::string& name) const {
    return dir_.Read("dev/" + name);
}

bool TrimDevice::Exists(const std::string& name) const {
    return std::filesystem::exists(dir_.path() / "dev" / name);
}

std::string TrimDevice::HostPath(const std::string& name) const {
    return (dir_.path() / "dev" / name).string();
}

}  // namespace melodeck::test
