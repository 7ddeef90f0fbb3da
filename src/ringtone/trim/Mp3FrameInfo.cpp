#include "ringtone/trim/Mp3FrameInfo.h"

#include <algorithm>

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

constexpr uint32_t kCoefficients[2][3] = {{48, 144, 72}, {48, 144, 144}};  // [MPEG-1][layer]

constexpr uint32_t SamplesPerFrame(int layerIndex, bool mpeg1) {
    if (layerIndex == Mp3FrameInfo::kLayer1) return 384;
    return layerIndex == Mp3FrameInfo::kLayer2 || mpeg1 ? 1152 : 576;
}

// The frame walk parses every header twice; what follows from the header's fields alone
// is looked up instead of divided out each time. Same formulas, computed once.
struct DerivedTables {
    // Frame length without padding, by [version field][layer index][bit-rate index]
    // [sample-rate index]; 0 where a field is rejected.
    uint16_t length[4][3][16][4] = {};
    // Sample rate / samples per frame, by [version field][layer index][sample-rate index].
    float framesPerSecond[4][3][4] = {};
};

constexpr DerivedTables MakeDerivedTables() {
    DerivedTables t;
    for (int version = 0; version < 4; ++version) {
        const bool mpeg1 = version == Mp3FrameInfo::kVersion1;
        for (int layer = 0; layer < 3; ++layer) {
            const int row = mpeg1 ? layer : (layer == Mp3FrameInfo::kLayer1 ? 3 : 4);
            for (int rateIndex = 0; rateIndex < 3; ++rateIndex) {
                const uint32_t hertz = kSampleRates[version][rateIndex];
                if (hertz == 0) continue;
                t.framesPerSecond[version][layer][rateIndex] =
                    static_cast<float>(hertz) / static_cast<float>(SamplesPerFrame(layer, mpeg1));
                for (int bitRateIndex = 0; bitRateIndex < 15; ++bitRateIndex) {
                    const uint32_t rate = uint32_t{kBitRates[row][bitRateIndex]} * 1000;
                    t.length[version][layer][bitRateIndex][rateIndex] = static_cast<uint16_t>(
                        uint64_t{kCoefficients[mpeg1 ? 1 : 0][layer]} * rate / hertz);
                }
            }
        }
    }
    return t;
}

constexpr DerivedTables kDerived = MakeDerivedTables();

constexpr uint32_t LongestFrame() {
    uint32_t longest = 0;
    for (const auto& layers : kDerived.length) {
        for (int layer = 0; layer < 3; ++layer) {
            for (const auto& rates : layers[layer]) {
                for (const uint16_t length : rates) {
                    longest = std::max<uint32_t>(longest, length + (layer == 0 ? 4 : 1));
                }
            }
        }
    }
    return longest;
}
static_assert(LongestFrame() == Mp3FrameInfo::kMaxFrameLength);

// The rejections of the header rules: sync, reserved version and layer, bit-rate index
// 15 and 0 (free format, a bit rate of 0), sample-rate index 3, emphasis 2.
bool Accepts(uint32_t word) {
    const uint32_t bitRateIndex = (word >> 12) & 15;
    return (word & 0xFFE00000u) == 0xFFE00000u && ((word >> 19) & 3) != 1 &&
           ((word >> 17) & 3) != 0 && bitRateIndex != 15 && bitRateIndex != 0 &&
           ((word >> 10) & 3) != 3 && (word & 3) != 2;
}

}  // namespace

uint32_t Mp3FrameInfo::FrameLengthOf(uint32_t word) {
    if (!Accepts(word)) return 0;
    const uint32_t layerIndex = 3 - ((word >> 17) & 3);
    const uint32_t paddingBit = (word >> 9) & 1;
    return uint32_t{
               kDerived.length[(word >> 19) & 3][layerIndex][(word >> 12) & 15][(word >> 10) & 3]} +
           paddingBit * (layerIndex == kLayer1 ? 4 : 1);
}

bool Mp3FrameInfo::ParseHeader(uint32_t word, uint32_t framePosition) {
    if (!Accepts(word)) return false;
    const int versionField = static_cast<int>((word >> 19) & 3);
    const int layerField = static_cast<int>((word >> 17) & 3);
    const int bitRateIndex = static_cast<int>((word >> 12) & 15);
    const int sampleRateIndex = static_cast<int>((word >> 10) & 3);
    const int emphasisField = static_cast<int>(word & 3);

    const int layerIndex = 3 - layerField;
    const bool mpeg1 = versionField == kVersion1;
    const int row = mpeg1 ? layerIndex : (layerIndex == kLayer1 ? 3 : 4);
    const uint32_t rate = uint32_t{kBitRates[row][bitRateIndex]} * 1000;
    const uint32_t hertz = kSampleRates[versionField][sampleRateIndex];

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
    // coefficient x bit rate / sample rate, truncated, plus the padding.
    frameLength =
        uint32_t{kDerived.length[versionField][layerIndex][bitRateIndex][sampleRateIndex]} +
        padding;
    samplesPerFrame = SamplesPerFrame(layerIndex, mpeg1);
    framesPerSecond = kDerived.framesPerSecond[versionField][layerIndex][sampleRateIndex];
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
    bytes.clear();
    return true;
}

}  // namespace melodeck
