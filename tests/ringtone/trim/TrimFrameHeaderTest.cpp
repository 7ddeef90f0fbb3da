/*
 * Checks how the engine reads one 32-bit MPEG audio header. The words come from the stream
 * builder, so the fields set in a spec are compared with those ParseHeader puts into the frame
 * info, while lengths, side information and samples per frame are written out in the table.
 * FrameLengthOf must agree with ParseHeader on good and bad words alike. The last test holds the
 * engine's CRC against a known constant.
 */
#include <gtest/gtest.h>

#include "TrimStreamBuilder.h"
#include "ringtone/trim/Mp3FrameInfo.h"
#include "ringtone/trim/Mp3ReservoirRepair.h"

namespace melodeck {
namespace {

using test::TrimFrameSpec;

struct HeaderCase {
    const char* name;
    TrimFrameSpec spec;
    uint32_t length;  // the engine's rule (layer I rounds up to 3 bytes; the walk corrects)
    uint32_t sideInfo;
    uint32_t samplesPerFrame;
    // One less than the spec's layer number: 0, 1 and 2 for layers I, II and III.
    int layer;
};

TEST(TrimFrameHeaderTest, ParsesEveryVersionAndLayer) {
    const HeaderCase cases[] = {
        {"mpeg1 l3 stereo", {.bitRateKbps = 128}, 417, 32, 1152, Mp3FrameInfo::kLayer3},
        {"mpeg1 l3 padded", {.bitRateKbps = 128, .padding = true}, 418, 32, 1152, 2},
        {"mpeg1 l3 mono crc",
         {.bitRateKbps = 64, .sampleRate = 48000, .mono = true, .crc = true},
         192,
         17,
         1152,
         2},
        {"mpeg2 l3 stereo",
         {.version = 2, .bitRateKbps = 64, .sampleRate = 22050},
         208,
         17,
         576,
         2},
        {"mpeg2 l3 mono",
         {.version = 2, .bitRateKbps = 8, .sampleRate = 16000, .mono = true},
         36,
         9,
         576,
         2},
        {"mpeg2.5 l3",
         {.version = 0, .bitRateKbps = 8, .sampleRate = 8000, .mono = true},
         72,
         9,
         576,
         2},
        {"mpeg1 l2", {.layer = 2, .bitRateKbps = 192, .sampleRate = 48000}, 576, 0, 1152, 1},
        {"mpeg2 l2",
         {.version = 2, .layer = 2, .bitRateKbps = 160, .sampleRate = 24000},
         960,
         0,
         1152,
         1},
        // 48 x 32000 / 44100 = 34.8 while the real frame has 4 x 8 = 32 bytes.
        {"mpeg1 l1 padded", {.layer = 1, .bitRateKbps = 32, .padding = true}, 38, 0, 384, 0},
        {"mpeg2 l1",
         {.version = 2, .layer = 1, .bitRateKbps = 256, .sampleRate = 16000},
         768,
         0,
         384,
         0},
    };
    // The mono CRC case has 144 x 64000 / 48000 = 192 bytes; its CRC word adds nothing to the
    // length. Padding adds one byte in layer III (417 to 418) but a four-byte slot in layer I, so
    // 34 + 4 = 38 there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mp3FrameInfo frame;
        ASSERT_TRUE(frame.ParseHeader(test::TrimHeaderWord(c.spec), 77));
        EXPECT_EQ(frame.position, 77u);
        EXPECT_EQ(frame.version, c.spec.version);
        EXPECT_EQ(frame.layer, c.layer);
        EXPECT_EQ(frame.sampleRate, c.spec.sampleRate);
        EXPECT_EQ(frame.bitRate, c.spec.bitRateKbps * 1000);
        EXPECT_EQ(frame.frameLength, c.length);
        // The frame walk's shortcut gives the same length.
        EXPECT_EQ(Mp3FrameInfo::FrameLengthOf(test::TrimHeaderWord(c.spec)), c.length);
        EXPECT_EQ(frame.sideInfoSize, c.sideInfo);
        EXPECT_EQ(frame.samplesPerFrame, c.samplesPerFrame);
        EXPECT_EQ(frame.hasCrc, c.spec.crc);
        EXPECT_EQ(frame.IsMono(), c.spec.mono);
        EXPECT_EQ(frame.lowSamplingFrequency, c.spec.version != 3);
        EXPECT_FLOAT_EQ(frame.framesPerSecond,
                        static_cast<float>(c.spec.sampleRate) / c.samplesPerFrame);
    }
}

TEST(TrimFrameHeaderTest, RejectsReservedAndFreeFormatFields) {
    // The default spec gives 0xFFFB9000. Each case spoils one field of it, and the good word is
    // accepted first, so a refusal can only come from that field.
    const uint32_t good = test::TrimHeaderWord({});
    const struct {
        const char* name;
        uint32_t word;
    } cases[] = {
        {"sync", good & ~0x00200000u},
        {"first byte", good & 0x7FFFFFFFu},
        {"version 1", (good & ~0x00180000u) | 0x00080000u},
        {"layer 0", good & ~0x00060000u},
        {"bit rate 15", good | 0x0000F000u},
        {"free format", good & ~0x0000F000u},
        {"sample rate 3", good | 0x00000C00u},
        {"emphasis 2", (good & ~3u) | 2u},
    };
    Mp3FrameInfo frame;
    EXPECT_TRUE(frame.ParseHeader(good, 0));
    for (const auto& c : cases) {
        EXPECT_FALSE(frame.ParseHeader(c.word, 0)) << c.name;
        EXPECT_EQ(Mp3FrameInfo::FrameLengthOf(c.word), 0u) << c.name;
    }
}

TEST(TrimFrameHeaderTest, ProtectionCrcMatchesTheStandardCheckValue) {
    // The ASCII digits 1 to 9 are the customary input for CRC check values, so the expected result
    // does not depend on TrimFrameCrc.
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Mp3ReservoirRepair::Crc16(digits), 0xAEE7);  // CRC-16 poly 0x8005, init 0xFFFF
}

}  // namespace
}  // namespace melodeck
