/*
 * Decodes a 32-bit MPEG audio frame header into the fields of Mp3FrameInfo. Two tables give the
 * bit rate and the sample rate, and from these follow the frame's length in bytes, its sample
 * count and its side information size. The checks come before the first assignment, so a rejected
 * word leaves the object as it was.
 */
#include "ringtone/Mp3FrameInfo.h"

namespace melodeck {

namespace {

// Kilobits per second by [row][index]; rows: MPEG-1 layers I, II, III, then MPEG-2/2.5
// layer I and layers II/III (ISO/IEC 11172-3 and 13818-3). Index 0 is free format.
constexpr uint16_t kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Hertz by [version field][index]; version field 1 is reserved.
constexpr uint32_t kSampleRates[4][3] = {
    {11025, 12000, 8000},
    {0, 0, 0},
    {22050, 24000, 16000},
    {44100, 48000, 32000},
};

}  // namespace

// Takes the word with the file's first byte in the top bits. For 0xFFFB9064 the version field is
// 3, the layer field 1 (layer III), the bit rate index 9 (128000) and the sample rate index 0
// (44100).
bool Mp3FrameInfo::ParseHeader(uint32_t word, uint32_t framePosition) {
    if ((word & 0xFFE00000u) != 0xFFE00000u) return false;
    const int versionField = static_cast<int>((word >> 19) & 3);
    const int layerField = static_cast<int>((word >> 17) & 3);
    if (versionField == 1 || layerField == 0) return false;
    const int bitRateIndex = static_cast<int>((word >> 12) & 15);
    const int sampleRateIndex = static_cast<int>((word >> 10) & 3);
    const int emphasisField = static_cast<int>(word & 3);
    // Besides rejecting reserved values, this keeps both indices inside the tables' 15 and 3
    // columns.
    if (bitRateIndex == 15 || sampleRateIndex == 3 || emphasisField == 2) return false;

    const int layerIndex = 3 - layerField;
    const bool mpeg1 = versionField == kVersion1;
    const int row = mpeg1 ? layerIndex : (layerIndex == kLayer1 ? 3 : 4);
    const uint32_t rate = uint32_t{kBitRates[row][bitRateIndex]} * 1000;
    // Free format states no bit rate, so no length could be computed from the header.
    if (rate == 0) return false;
    const uint32_t hertz = kSampleRates[versionField][sampleRateIndex];

    static constexpr uint32_t kCoefficients[2][3] = {{48, 144, 72}, {48, 144, 144}};
    const uint32_t coefficient = kCoefficients[mpeg1 ? 1 : 0][layerIndex];
    const uint32_t slot = layerIndex == kLayer1 ? 4 : 1;
    const uint32_t paddingBit = (word >> 9) & 1;

    position = framePosition;
    version = versionField;
    layer = layerIndex;
    emphasis = emphasisField;
    channelMode = static_cast<int>((word >> 6) & 3);
    sampleRate = hertz;
    bitRate = rate;
    padding = paddingBit * slot;
    frameLength = static_cast<uint32_t>(uint64_t{coefficient} * rate / hertz) + padding;
    if (layerIndex == kLayer1) {
        samplesPerFrame = 384;
    } else if (layerIndex == kLayer2 || mpeg1) {
        samplesPerFrame = 1152;
    } else {
        samplesPerFrame = 576;
    }
    framesPerSecond = static_cast<float>(hertz) / static_cast<float>(samplesPerFrame);
    // IsMono() takes no argument, so channelMode has to be assigned before this point.
    if (layerIndex != kLayer3) {
        sideInfoSize = 0;
    } else if (mpeg1) {
        sideInfoSize = IsMono() ? 17 : 32;
    } else {
        sideInfoSize = IsMono() ? 9 : 17;
    }
    hasCrc = ((word >> 16) & 1) == 0;  // the protection bit is 0 when a CRC follows
    isPrivate = ((word >> 8) & 1) != 0;
    modeExtension = static_cast<int>((word >> 4) & 3);
    copyright = ((word >> 3) & 1) != 0;
    home = ((word >> 2) & 1) != 0;
    lowSamplingFrequency = !mpeg1;
    // Bytes read for an earlier frame must not stay with the new header.
    bytes.clear();
    return true;
}

}  // namespace melodeck
