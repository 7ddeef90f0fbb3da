#pragma once
// One MPEG audio frame (MPEG-1, MPEG-2 and MPEG 2.5, layers I to III) as the engine sees
// it: where it lies, what its header says, and its bytes once they have been read.
//
// Threads: a plain record; no internal lock.
#include <cstdint>
#include <vector>

namespace melodeck {

struct Mp3FrameInfo {
    // Values of `version` (the header's 2-bit version field).
    static constexpr int kVersion25 = 0;
    static constexpr int kVersion2 = 2;
    static constexpr int kVersion1 = 3;
    // Values of `layer`.
    static constexpr int kLayer1 = 0;
    static constexpr int kLayer2 = 1;
    static constexpr int kLayer3 = 2;
    static constexpr int kChannelModeMono = 3;
    // The longest frame a header can give: MPEG 2.5 layer II at 160 kbit/s and 8,000 Hz
    // (144 x 160,000 / 8,000 bytes), padded.
    static constexpr uint32_t kMaxFrameLength = 2881;

    uint32_t position = 0;
    float framesPerSecond = 0;  // sampleRate / samplesPerFrame
    int version = 0;
    int layer = 0;
    int emphasis = 0;
    int channelMode = 0;
    uint32_t sampleRate = 0;
    uint32_t samplesPerFrame = 0;
    uint32_t bitRate = 0;       // bits per second
    uint32_t frameLength = 0;   // bytes, header included
    uint32_t padding = 0;       // padding bytes (0, 1, or 4 for layer I)
    uint32_t sideInfoSize = 0;  // layer III only; 0 for layers I and II
    bool copyright = false;
    bool isPrivate = false;
    bool home = false;  // the "original" bit
    bool hasCrc = false;
    int modeExtension = 0;
    bool lowSamplingFrequency = false;  // MPEG-2 or MPEG 2.5
    std::vector<uint8_t> bytes;         // the whole frame, when read

    // Fills the header fields from the 32-bit big-endian word at `position`; false when
    // the word is not a frame header the engine accepts (bad sync, reserved version,
    // layer, bit rate, sample rate or emphasis, or a free-format bit rate). `bytes` is
    // cleared.
    bool ParseHeader(uint32_t word, uint32_t framePosition);
    // The frame length ParseHeader would give for `word`, or 0 when it rejects the word;
    // for the frame walk, which needs no more than that.
    static uint32_t FrameLengthOf(uint32_t word);

    bool IsMono() const { return channelMode == kChannelModeMono; }
    // Where the side information starts: after the header and the CRC word, if any.
    uint32_t SideInfoStart() const { return hasCrc ? 6 : 4; }
    uint64_t End() const { return uint64_t{position} + frameLength; }
};

}  // namespace melodeck
