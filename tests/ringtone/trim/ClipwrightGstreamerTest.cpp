// Cuts real encoder output: a 30-second tone encoded by GStreamer's LAME element, as
// VBR with a Xing header and as CBR, is cut from 5 s to 15 s, and the piece is decoded
// by GStreamer again. The GStreamer command-line tools run as child processes; the test
// is skipped when they or the elements are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "GstTools.h"
#include "TrimStreamBuilder.h"
#include "ringtone/trim/CClipwright.h"

namespace melodeck {
namespace {

using test::HasElement;
using test::Quote;
using test::Shell;
using test::ShellResult;

class ClipwrightGstreamerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* element :
             {"audiotestsrc", "lamemp3enc", "xingmux", "decodebin", "mpegaudioparse"}) {
            if (!HasElement(element)) {
                GTEST_SKIP() << "GStreamer element " << element
                             << " is missing (install gstreamer1.0-plugins-good/ugly)";
            }
        }
    }

    // 30 s of a 440 Hz tone at 44,100 Hz stereo through lamemp3enc `encoder`.
    void Encode(const std::string& name, const std::string& encoder) {
        const ShellResult run = Shell(
            "gst-launch-1.0 -q audiotestsrc wave=sine freq=440 num-buffers=300 "
            "samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! " +
            encoder + " ! filesink location=" + Quote(device.HostPath(name)));
        ASSERT_EQ(run.status, 0) << run.output;
    }

    double DecodedSeconds(const std::string& name) {
        return test::DecodedSeconds(device.HostPath(name));
    }

    void CutAndCheck(const std::string& source, bool expectXing) {
        CClipwright engine(device.Files());
        ASSERT_TRUE(engine.Open(u"\\" + std::u16string(source.begin(), source.end())));
        EXPECT_EQ(engine.XingInfo()->hasXing, expectXing);
        engine.SetUseToc(1);
        ASSERT_TRUE(engine.Trim(u"\\piece.mp3", 5, 15));
        EXPECT_TRUE(engine.Close());
        const double seconds = DecodedSeconds("piece.mp3");
        // Every audio frame of the piece decodes (less at most the decoder's delay of 529
        // samples) ...
        constexpr double kFrame = 1152.0 / 44100;
        ASSERT_TRUE(engine.Open(u"\\piece.mp3"));
        const double frames = static_cast<double>(engine.FrameOffsets().size() - 1);
        EXPECT_NEAR(seconds, frames * kFrame, kFrame) << source;
        // ... and the piece is the 10 s asked for: whole frames from floor(5 x fps) to
        // before ceil(15 x fps), so up to two frames more than 10 s.
        EXPECT_NEAR(seconds, 10.0, 2 * kFrame) << source;
        RecordProperty(source + "_piece_seconds", std::to_string(seconds));
    }

    test::TrimDevice device;
};

TEST_F(ClipwrightGstreamerTest, VbrWithXingHeaderDecodesCleanly) {
    Encode("vbr.mp3", "lamemp3enc target=quality quality=2 ! xingmux");
    CutAndCheck("vbr.mp3", true);
}

TEST_F(ClipwrightGstreamerTest, CbrDecodesCleanly) {
    Encode("cbr.mp3", "lamemp3enc target=bitrate bitrate=128 cbr=true");
    CutAndCheck("cbr.mp3", false);
}

}  // namespace
}  // namespace melodeck
