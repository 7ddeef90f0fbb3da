// The loudness outline of real encoded audio: a tone whose middle third is loud reads
// loud there and quiet elsewhere; what cannot be decoded gives no outline.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "GstTools.h"
#include "TempDir.h"
#include "platform/media/AudioPeakReader.h"

namespace melodeck::test {
namespace {

class AudioPeakReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* missing = MissingElement({"wavparse", "lamemp3enc", "decodebin"})) {
            GTEST_SKIP() << "GStreamer element " << missing << " is missing";
        }
    }
    static int Mean(const std::vector<uint8_t>& levels, std::size_t from, std::size_t to) {
        return std::accumulate(levels.begin() + from, levels.begin() + to, 0) /
               static_cast<int>(to - from);
    }
    TempDir dir_;
};

TEST_F(AudioPeakReaderTest, ALoudMiddleThirdReadsLoud) {
    const std::string song = (dir_.path() / "thirds.mp3").string();
    std::string output;
    ASSERT_TRUE(EncodeMp3(song, ToneInThirds(30, 2000, 30000, 2000),
                          "lamemp3enc target=quality quality=2 ! xingmux", "", "", &output))
        << output;
    AudioPeaks peaks;
    ASSERT_TRUE(ReadAudioPeaks(song, 90, &peaks));
    ASSERT_EQ(peaks.levels.size(), 90u);
    EXPECT_NEAR(peaks.durationSeconds, 30.0, 0.1);
    // Away from the edges of each third (the encoder smears a frame or two).
    const int quietBefore = Mean(peaks.levels, 2, 28);
    const int loud = Mean(peaks.levels, 32, 58);
    const int quietAfter = Mean(peaks.levels, 62, 88);
    EXPECT_GT(loud, 200);  // 30000 of 32767
    EXPECT_LT(quietBefore, 25);
    EXPECT_LT(quietAfter, 25);
}

TEST_F(AudioPeakReaderTest, WhatCannotBeDecodedHasNoPeaks) {
    const std::string text = dir_.Write("notes.mp3", std::string(20000, 'x')).string();
    AudioPeaks peaks;
    EXPECT_FALSE(ReadAudioPeaks(text, 90, &peaks));
    EXPECT_FALSE(ReadAudioPeaks((dir_.path() / "missing.mp3").string(), 90, &peaks));
}

}  // namespace
}  // namespace melodeck::test
